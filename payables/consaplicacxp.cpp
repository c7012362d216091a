/*
 * Shows one stored application as a header row and its detail lines, both read by the same
 * APPR_ID. FormCreate takes the id from fdmcxp and opens the header first; only when the header
 * exists does it read the lines and fill the fields, otherwise it tells the user and returns
 * false. The same id_ then serves the printing, the posting and the notes. The posting also reads
 * the prefix and the date from the header, which therefore stays open until FormClose.
 */
#include "payables/consaplicacxp.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "data/contabilizacion.h"
#include "data/contabilizar_vista.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmter.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "data/vistas_documento.h"
#include "platform/dialogos.h"
#include "ui/construir.h"
#include "ui/grilla.h"
#include "ui/marco_vista.h"

using namespace kv::ui;

Tfconsaplicacxp::Tfconsaplicacxp(QWidget* parent) : kv::Ventana(parent, kv::ModificadoresTeclas::SinAltSolo) {
  setObjectName("fconsaplicacxp");
  setWindowTitle("Consulta Aplicaciones  Proveedores");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::escalonada(140, 150);

  Cmaplica = new kv::ClientDataSet("Cmaplica", this);
  Cmaplica->set_conexion(&fdm->Ketrova);
  Cmaplica->set_sql("SELECT * FROM APLICACION_PROVEDOR WHERE APPR_ID = ?");
  Cdaplica = new kv::ClientDataSet("Cdaplica", this);
  Cdaplica->set_conexion(&fdm->Ketrova);
  // The TIDO_CXP test is in the join and not in the WHERE: a line whose type has no payables entry
  // still appears, with an empty type name, instead of vanishing from the list and its sums.
  // CREDITO tells which side of the crossing a line is on.
  Cdaplica->set_sql(
      "SELECT T.TIDO_NOMCORTO AS NOMTIPO, D.APPD_PREFIJO, D.APPD_NUMERO, D.APPD_RTFTE, D.APPD_RTIVA, D.APPD_RTICA, "
      "D.APPD_APLICADO, D.APPR_ID, D.APPD_ITEM, D.APPD_TIPODOC, D.APPD_IDDOC, D.APPD_ANULADO, D.APPD_TRANSMIT, "
      "ES_CREDITO_PROVEEDOR(D.APPD_TIPODOC) AS CREDITO "
      "FROM APLICACION_PROVEEDOR_DETALLE D "
      "LEFT JOIN TIPO_DOCUMENTO T ON T.TIDO_COD = D.APPD_TIPODOC AND T.TIDO_CXP = 'S' "
      "WHERE D.APPR_ID = ? ORDER BY D.APPD_ITEM");
  DBGrid1 = new kv::Grilla(Cdaplica, "Comprobante contable", "APLICACIONCXP", this);
  DBGrid1->titulos = {
      {"NOMTIPO", "Tipo Doc."},     {"APPD_PREFIJO", "Prefijo"}, {"APPD_NUMERO", QString::fromUtf8("Número")},
      {"APPD_RTFTE", "Retefuente"}, {"APPD_RTIVA", "Reteiva"},   {"APPD_RTICA", "Reteica"},
      {"APPD_APLICADO", "Aplicado"}};
  // Hidden columns are still read with the query; the footer's filter needs CREDITO.
  DBGrid1->ocultos = {"APPR_ID", "APPD_ITEM", "APPD_TIPODOC", "APPD_IDDOC", "APPD_ANULADO", "APPD_TRANSMIT", "CREDITO"};
  DBGrid1->tipos_archivo = {"Text files (*.txt)", "Comma separated values (*.csv)", "HTML file (*.htm)",
                            "Rich Text Format (*.rtf)", "Microsoft Excel Workbook (*.xls)"};
  // The withholdings are added over all the lines, without the row filter that the applied amount
  // needs: an invoice and the advance that pays it, both at 100,000, must show 100,000 applied and
  // not 200,000.
  for (const char* c : {"APPD_RTFTE", "APPD_RTIVA", "APPD_RTICA"}) DBGrid1->sumar(c);
  // Each line is one side of the crossing, both at the applied amount: the footer says what was applied once, the
  // sum of the documents the application pays (the charges; not the advances, notes and returns that pay them).
  DBGrid1->sumar("APPD_APLICADO", {}, [this](int fila) { return Cdaplica->valor(fila, "CREDITO").toInt() == 0; });
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);

  const Opciones ro{.solo_lectura = true};
  construir(this,
            columna({formulario({
                         {QString::fromUtf8("Número"),
                          fila({lista(CBPrefijo, "CBPrefijo", {.ancho = 70}),
                                campo(ENumero, "ENumero", {.ancho = 80, .solo_lectura = true}), etiqueta("Fecha:"),
                                campo(EFecha, "EFecha", {.ancho = 90, .solo_lectura = true}), estirar()})},
                         {"Nit:", fila({campo(ENit, "ENit", {.ancho = 110, .solo_lectura = true}),
                                        campo(ENombre, "ENombre", ro).estirar(1)})},
                         {"Concepto:", campo(EConcepto, "EConcepto", ro)},
                     }),
                     control(DBGrid1->con_pie("PieAplica"), "PieAplica").estirar(1),
                     formulario({{QString::fromUtf8("Observación:"), nuevo<QPlainTextEdit>(EObs, "EObs",
                                                                                           [](QPlainTextEdit* e) {
                                                                                             e->setReadOnly(true);
                                                                                             e->setMaximumHeight(44);
                                                                                           })}}),
                     panel(PAnulado, "PAnulado", fila({etiqueta(LAnulado, "LAnulado", {}, {.negrita = true})})),
                     etiqueta(LAuditoria, "LAuditoria"),
                     fila({boton(SBImprimir, "SBImprimir", "F2: Imprimir"),
                           boton(SBContabiliza, "SBContabiliza", "F11:Contabilidad"),
                           boton(SBNotas, "SBNotas", "F12:Notas"), estirar(), boton(SBSalir, "SBSalir", "Esc:Salir")})},
                    4));
  // The list only displays the application's prefix; disabled, it cannot be changed by the user.
  CBPrefijo->setEnabled(false);
  PAnulado->hide();

  // F11 is no key of this window: the posting runs from its button only.
  teclas->agregar(Qt::Key_F2, [this] { SBImprimirClick(); });
  teclas->agregar(Qt::Key_F12, [this] { SBNotasClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBImprimir, [this] { SBImprimirClick(); });
  kv::al_pulsar(SBContabiliza, [this] { SBContabilizaClick(); });
  kv::al_pulsar(SBNotas, [this] { SBNotasClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
}

bool Tfconsaplicacxp::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(this);
  // The opener's hand-over stays: the print takes it.
  id_ = fdmcxp->id_aplicacion.trimmed().toInt();
  CBPrefijo->clear();
  // Only the active prefixes of type 53 are loaded, so the one stored in the application may be
  // missing from them.
  for (const QVariantList& f :
       kv::filas(fdm->Ketrova, "SELECT PREF_PRE FROM PREFIJOS WHERE TIDO_COD = 53 AND PREF_ACTIVO = 'S' ORDER BY 1"))
    CBPrefijo->addItem(kv::texto_valor(f[0]).trimmed());
  Cmaplica->set_parametros({id_});
  Cmaplica->abrir();
  if (Cmaplica->vacio()) {
    kv::mostrar(QString::fromUtf8("No se encuentra la  Aplicación solicitada. "));
    // Closed here because abierta_ is still false, and FormClose would pass the dataset by.
    Cmaplica->cerrar();
    return false;
  }
  // Set only once the header is known to exist; from here on FormClose is in charge of closing
  // both datasets.
  abierta_ = true;
  Cdaplica->set_parametros({id_});
  Cdaplica->abrir();
  DBGrid1->aplicar_columnas();
  const auto& a = *Cmaplica;
  const QString prefijo = a.texto("PREF_PRE").trimmed();
  // A prefix deactivated after the application was stored is not in the list. Without adding it,
  // findText would give -1 and the box would show no prefix.
  if (CBPrefijo->findText(prefijo) < 0) CBPrefijo->addItem(prefijo);
  CBPrefijo->setCurrentIndex(CBPrefijo->findText(prefijo));
  ENumero->setText(a.texto("APPR_NUMERO").trimmed());
  EFecha->setText(a.valor("APPR_FECHA").toDate().toString("yyyy/MM/dd"));
  ENit->setText(a.texto("TERC_NIT").trimmed());
  ENombre->setText(fdmter->nom_tercero(ENit->text()));
  EConcepto->setText(a.texto("APPR_CONC").trimmed());
  EObs->setPlainText(a.texto("APPR_OBS"));
  if (a.texto("APPR_ANULADO").trimmed() == "S") {
    // Type 53 and the id together identify the document, here as in the audit line and the notes.
    LAnulado->setText(fdm->razon_anulacion(53, id_));
    PAnulado->show();
    // A cancelled application is not posted.
    SBContabiliza->setEnabled(false);
  }
  LAuditoria->setText("ID:" + QString::number(id_) + " Registro: " + kv::marca_registro(53, id_));
  return true;
}

// The shared id may have changed while this window was open, so it is written again from id_. It
// is cleared if the print window cannot be created, since nobody would take it.
void Tfconsaplicacxp::SBImprimirClick() {
  fdmcxp->id_aplicacion = QString::number(id_);
  QWidget* w = kv::crear_ventana("Tfimpraplicacionp", this);
  if (!w) {
    fdmcxp->id_aplicacion.clear();
    return;
  }
  kv::ejecutar_modal(w);
}

void Tfconsaplicacxp::SBContabilizaClick() {
  // A direct call does not pass through the button, so the disabled state that FormCreate sets on
  // a cancelled application is checked here too.
  if (!SBContabiliza->isEnabled()) return;
  // The prefix and the date come from the open header row, not from the boxes on screen, so this
  // needs a FormCreate that returned true.
  const kv::FilaContableVista fila = kv::fila_contable(kv::Contable::aplicapr, fdmcxp);
  kv::contabilizar_desde_vista(this, fila,
                               {id_, Cmaplica->texto("PREF_PRE").trimmed(), Cmaplica->valor("APPR_FECHA").toDate()});
}

void Tfconsaplicacxp::SBNotasClick() { kv::abrir_con_documento(this, "Tfnotasdoc", 53, QString::number(id_)); }

// The lines are closed before their header, the reverse of the opening. When no application was
// found, FormCreate has already closed the header and the lines were never opened.
void Tfconsaplicacxp::FormClose() {
  if (!abierta_) return;
  Cdaplica->cerrar();
  Cmaplica->cerrar();
}
