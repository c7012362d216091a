/*
 * Fills and reads the entry strip for a day and a voucher reference. refrescar() loads the period
 * and the types. Choosing a type runs tipo_cambiado(), which reloads the prefixes, and
 * numero_prefijo() then reads the number from the CPrefijos row at the position chosen in
 * EPrefijo. The event filter supplies what the user skipped: a first type, a number, a valid day.
 * Period and date come from the shared fdmcnt.
 */
#include "accounting/referencia_comprobante.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <stdexcept>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/modulos.h"
#include "ui/construir.h"
#include "ui/ventana.h"

using namespace kv::ui;

namespace kv {

FechaReferencia::FechaReferencia(ReglasReferencia reglas, QWidget* padre) : QWidget(padre), reglas_(reglas) {
  setObjectName("FechaReferencia");
  CTipos = new ClientDataSet("CTipos", this);
  CTipos->set_conexion(&fdm->Ketrova);
  CTipos->set_sql("SELECT TICO_COD, TICO_NOM FROM TIPO_COMPROBANTE ORDER BY TICO_COD");
  CPrefijos = new ClientDataSet("CPrefijos", this);
  CPrefijos->set_conexion(&fdm->Ketrova);
  CPrefijos->set_sql(
      "SELECT PRCO_PREF, PRCO_AUTO, PREF_NUMERO FROM PREFIJOS_CONTA WHERE TICO_COD = ? ORDER BY PRCO_PREF");
  construir_capa(this, rejilla({
                           {etiqueta("Fecha :"), campo(EAno, "EAno", {.ancho = 50, .solo_lectura = true}),
                            campo(EMes, "EMes", {.ancho = 90, .solo_lectura = true}), etiqueta("Día:"),
                            campo(EDia, "EDia", {.ancho = 40, .largo = 2})},
                           {etiqueta("Tipo:"), lista(ETipo, "ETipo"), lista(EPrefijo, "EPrefijo"), etiqueta("Número:"),
                            campo(ENumero, "ENumero", {.ancho = 80, .largo = 8})},
                       }));
  for (QComboBox* b : {ETipo, EPrefijo}) {
    b->setEditable(false);
    b->installEventFilter(this);
  }
  EDia->installEventFilter(this);
  // activated is emitted for the user's choice, not for setCurrentIndex(), so code that selects a
  // type or prefix must do the follow-up work itself.
  connect(ETipo, &QComboBox::activated, this, [this] { proteger([this] { tipo_cambiado(); }); });
  connect(EPrefijo, &QComboBox::activated, this, [this] {
    proteger([this] {
      if (reglas_.prefijo_renumera) prefijo_cambiado();
    });
  });
}

void FechaReferencia::refrescar() {
  fdmcnt->cargue_periodo();
  EAno->setText(fdmcnt->ano_contable);
  EMes->setText(fdmcnt->meses.at(fdmcnt->mes_contable + 1));
  if (EDia->text().trimmed().isEmpty()) EDia->setText("1");
  const QString actual = tipo();
  CTipos->cerrar();
  CTipos->abrir();
  ETipo->clear();
  for (int r = 0; r < CTipos->registros(); ++r)
    ETipo->addItem(texto_valor(CTipos->valor(r, "TICO_NOM")).trimmed(),
                   texto_valor(CTipos->valor(r, "TICO_COD")).trimmed());
  // Qt selects the first item added to an empty list, so -1 must be set again when no type was
  // chosen; otherwise the FocusIn branch of eventFilter() would not run tipo_cambiado().
  // findData() also gives -1 when the former type is gone.
  ETipo->setCurrentIndex(actual.isEmpty() ? -1 : ETipo->findData(actual));
}

QString FechaReferencia::fecha() {
  bool ok = false;
  int dia = EDia->text().trimmed().toInt(&ok);
  // Empty text, letters, 0 and negative numbers all count as day 1.
  if (!ok || dia < 1) dia = 1;
  const QString f = fdmcnt->compone_fecha(dia);
  EDia->setText(QString::number(f.right(2).toInt()));
  return f;
}

QString FechaReferencia::tipo() const {
  return ETipo->currentIndex() < 0 ? QString() : ETipo->currentData().toString();
}

QString FechaReferencia::prefijo() const { return EPrefijo->currentIndex() < 0 ? QString() : EPrefijo->currentText(); }

QString FechaReferencia::numero() const { return ENumero->text().trimmed(); }

void FechaReferencia::llenar_prefijos() {
  CPrefijos->cerrar();
  CPrefijos->set_parametros({tipo()});
  CPrefijos->abrir();
  EPrefijo->clear();
  for (int r = 0; r < CPrefijos->registros(); ++r)
    EPrefijo->addItem(texto_valor(CPrefijos->valor(r, "PRCO_PREF")).trimmed());
  EPrefijo->setCurrentIndex(-1);
}

QString FechaReferencia::numero_prefijo() const {
  const int i = EPrefijo->currentIndex();
  // The list position doubles as the row number, which holds because llenar_prefijos() adds one
  // item per row in query order. Sorting or skipping items would pair a prefix with another one's
  // number.
  if (i < 0 || i >= CPrefijos->registros()) return {};
  return texto_valor(CPrefijos->valor(i, "PREF_NUMERO")).trimmed();
}

void FechaReferencia::tipo_cambiado() {
  llenar_prefijos();
  if (!reglas_.tipo_renumera) return;
  ENumero->clear();
  if (EPrefijo->count() == 0) throw std::runtime_error("@Debe registrar antes los prefijos.");
  // The previous type may have had a single prefix and left the list locked.
  EPrefijo->setEnabled(true);
  EPrefijo->setCurrentIndex(0);
  // With several prefixes the number stays empty until one is picked or the list loses focus. A
  // single prefix is filled in here because a disabled list gets no focus to lose.
  if (EPrefijo->count() == 1) {
    ENumero->setText(numero_prefijo());
    EPrefijo->setEnabled(false);
  }
}

void FechaReferencia::prefijo_cambiado() { ENumero->setText(numero_prefijo()); }

bool FechaReferencia::eventFilter(QObject* o, QEvent* e) {
  if (o == ETipo && e->type() == QEvent::FocusIn && ETipo->currentIndex() < 0 && ETipo->count() > 0) {
    // Entering an empty type takes the first one.
    ETipo->setCurrentIndex(0);
    proteger([this] { tipo_cambiado(); });
  } else if (o == EPrefijo && e->type() == QEvent::FocusOut && numero().isEmpty()) {
    // A number already typed is kept.
    ENumero->setText(numero_prefijo());
  } else if (o == EDia && e->type() == QEvent::FocusOut) {
    proteger([this] { fecha(); });
  }
  return QWidget::eventFilter(o, e);
}

}  // namespace kv
