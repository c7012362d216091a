/*
 * Gathers the filters of a mass approval and runs it. Choosing a voucher type reloads the
 * prefixes, and a double click on a third-party box opens the picker, whose answer FormActivate
 * writes into that box. SBCambiarClick packs the filters into a RangoAprobacion, asks fdmcnt for
 * the matching voucher ids and has them approved while the bar advances. The picker's answer
 * travels through fdmter->nit_elegido.
 */
#include "accounting/okmov.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/dmter.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "platform/dialogos.h"
#include "ui/construir.h"

using namespace kv::ui;

namespace {
// One constant serves the search for the entry and its insertion, so the two cannot differ.
const QString kTodosOkmov = QStringLiteral("...");
}

// "Aprobar movimientos": marks as reviewed every voucher of one type in a range of dates, optionally of one prefix
// ("..." is every prefix), a range of numbers and a range of third parties found on the lines of either book. F3
// approves and closes the window; there is no question before and no summary after.
Tfokmov::Tfokmov(QWidget* parent) : kv::Ventana(parent, kv::ModificadoresTeclas::Cualquiera) {
  setObjectName("fokmov");
  setWindowTitle("Aprobar movimientos");
  colocacion = kv::Colocacion::centrada(400, 245, 140, 125);
  resize(400, 245);
  construir(
      this,
      columna({
          formulario({
              {"Comprobante:", lista(DBLookupComboBox1, "DBLookupComboBox1")},
              {"Prefijo:", fila({lista(DBLookupComboBox2, "DBLookupComboBox2", {.ancho = 80}),
                                 etiqueta("Seleccione '...' para todos")})},
              {"Fechas:", fila({etiqueta("Desde"), campo(Edit1, "Edit1", {.largo = 8}), etiqueta("Hasta"),
                                campo(Edit2, "Edit2", {.largo = 8}), etiqueta("(aaaammdd)")})},
              {"Números:", fila({etiqueta("Desde"), campo(Edit3, "Edit3", {.largo = 8}), etiqueta("Hasta"),
                                 campo(Edit4, "Edit4", {.largo = 8})})},
              {"Terceros:", fila({etiqueta("Desde"), campo(Edit5, "Edit5", {.largo = 20}), etiqueta("Hasta"),
                                  campo(Edit6, "Edit6", {.largo = 20})})},
          }),
          panel(Panel2, "Panel2",
                columna(
                    {etiqueta("Aprobando movimientos ..."),
                     nuevo<QProgressBar>(ProgressBar1, "ProgressBar1", [](QProgressBar* b) { b->setRange(0, 100); })})),
          estirar(),
          panel(Panel1, "Panel1",
                fila({boton(SBCambiar, "SBCambiar", "F2:Cambiar"), estirar(), boton(SBSalir, "SBSalir", "Esc:Salir")})),
      }));
  // The progress panel stays hidden until an approval really starts.
  Panel2->hide();
  // A line edit has no double-click signal, so the window watches the events of these two boxes
  // itself.
  for (QLineEdit* e : {Edit5, Edit6}) e->installEventFilter(this);
  connect(DBLookupComboBox1, &QComboBox::currentIndexChanged, this,
          [this] { kv::proteger([this] { DBLookupComboBox1Change(); }); });
  // The caption says F2; the key that approves is F3, whatever modifier is held.
  teclas->agregar(Qt::Key_F3, [this] { SBCambiarClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBCambiar, [this] { SBCambiarClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
}

void Tfokmov::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel1);
  // Filling the list would fire currentIndexChanged and query prefixes for a type nobody chose;
  // the blocker holds the signal until the method ends.
  const QSignalBlocker bloqueo(DBLookupComboBox1);
  DBLookupComboBox1->clear();
  for (const auto& f : kv::filas(fdm->Ketrova, "SELECT TICO_COD, TICO_NOM FROM TIPO_COMPROBANTE ORDER BY TICO_NOM"))
    DBLookupComboBox1->addItem(kv::texto_valor(f[1]).trimmed(), kv::texto_valor(f[0]).trimmed());
  // Takes back the selection Qt makes when the first entry is added, so the user has to choose a
  // type.
  DBLookupComboBox1->setCurrentIndex(-1);
}

void Tfokmov::DBLookupComboBox1Change() {
  // Emptied before anything else, so no prefix of the previous type survives, even when the type
  // is now blank.
  DBLookupComboBox2->clear();
  const QString tipo = DBLookupComboBox1->currentData().toString();
  if (tipo.isEmpty()) return;
  for (const auto& f :
       kv::filas(fdm->Ketrova, "SELECT PRCO_PREF FROM PREFIJOS_CONTA WHERE TICO_COD = ? ORDER BY PRCO_PREF", {tipo}))
    DBLookupComboBox2->addItem(kv::texto_valor(f[0]).trimmed());
  // "..." stands for every prefix of the type; it lives only in this list.
  if (DBLookupComboBox2->findText(kTodosOkmov) < 0) DBLookupComboBox2->addItem(kTodosOkmov);
  // No prefix is preselected, not even "...": approving all of them has to be a deliberate choice.
  DBLookupComboBox2->setCurrentIndex(-1);
}

bool Tfokmov::eventFilter(QObject* objeto, QEvent* evento) {
  if (evento->type() == QEvent::MouseButtonDblClick && (objeto == Edit5 || objeto == Edit6)) {
    // Remembered before the picker opens, because FormActivate needs to know which of the two
    // boxes gets the answer.
    tercero_pedido_ = static_cast<QLineEdit*>(objeto);
    kv::proteger([this] {
      if (kv::ejecutar_selector("Tfterceros", this)) FormActivate();
    });
    // The event ends here, so the box does not also select the word under the mouse.
    return true;
  }
  return kv::Ventana::eventFilter(objeto, evento);
}

void Tfokmov::FormActivate() {
  // An empty choice, as after a cancelled picker, leaves the box as it was.
  if (fdmter->nit_elegido.isEmpty() || !tercero_pedido_) return;
  tercero_pedido_->setText(fdmter->nit_elegido);
  // Cleared once used; otherwise the next activation of the window would write the same third
  // party over what the user typed since.
  fdmter->nit_elegido.clear();
}

void Tfokmov::SBCambiarClick() {
  kv::RangoAprobacion r;
  r.tipo = DBLookupComboBox1->currentData().toString();
  // "..." is passed on as it stands. With nothing selected the text is empty, which the test
  // further down treats as no choice.
  r.prefijo = DBLookupComboBox2->currentText();
  r.fecha_desde = Edit1->text();
  r.fecha_hasta = Edit2->text();
  r.numero_desde = Edit3->text();
  r.numero_hasta = Edit4->text();
  r.nit_desde = Edit5->text();
  r.nit_hasta = Edit6->text();
  // Both ends are required, even for a single day. This test comes first, so missing dates keep
  // the window open with its entries.
  if (r.fecha_desde.trimmed().isEmpty() || r.fecha_hasta.trimmed().isEmpty()) {
    kv::dialogos().mensaje(this, kv::TipoMensaje::Informacion, windowTitle(),
                           "Debe indicar el rango de fechas a aprobar.");
    return;
  }
  // No type or no prefix chosen: nothing matches an empty value.
  if (r.tipo.isEmpty() || r.prefijo.isEmpty()) {
    cerrar();
    return;
  }
  // The ids are collected before the approval starts, which gives the bar its total.
  const std::vector<int> ids = fdmcnt->comprobantes_rango(r);
  Panel2->show();
  ProgressBar1->setValue(0);
  // Vouchers per percent, rounded down. With 250 ids the step is 2: the bar shows 1 after 2
  // vouchers and 100 after 200, and the min holds it there up to 250. Below 100 ids the step is 0
  // and the bar does not move, which also avoids a division by zero.
  const int paso = int(ids.size()) / 100;
  fdmcnt->apruebe_comprobantes(ids, [this, paso](int hechos) {
    if (paso > 0 && hechos % paso == 0) {
      ProgressBar1->setValue(std::min(100, hechos / paso));
      // Lets the window repaint during the loop but holds back keys and clicks, so a second F3 or
      // an Esc cannot cut in.
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
  });
  cerrar();
}
