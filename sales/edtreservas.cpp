/*
 * Fills a read-only window with one stored reservation, once, when it opens. The constructor
 * prepares the datasets, controls and keys but knows no reservation yet. FormCreate takes the id
 * left in the shared field fdmInv->id_reserva, has the view frame open the header, then loads the
 * warehouses, the header boxes and the lines. Afterwards the lines dataset's scroll callback runs
 * mostrar_linea, which keeps the article boxes in step with the current line. Printing hands the
 * id on through that same shared field, and FormClose closes the datasets.
 */
#include "sales/edtreservas.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/dminv.h"
#include "data/fb.h"
#include "data/ventanas.h"
#include "platform/dialogos.h"
#include "ui/construir.h"
#include "ui/grilla.h"
#include "ui/marco_vista.h"

using namespace kv::ui;

namespace {

// The reservation's row of the view frame.
kv::FilaVista documento_reserva() {
  return {.tipo = 17,
          .modulo = "INVENTARIO",
          .opcion = 71,
          .no_encontrado = "No se encuentra la reserva solicitada",
          .columna_anulado = "RESE_ANULADO"};
}

}  // namespace

// One stored goods reservation (type 17), shown read-only: its header (number, dates, concept, third party, reference,
// warehouse, observations), its lines, who registered it and, when cancelled, why. "F2: Imprimir" prints it
// (Tfimprreserva); nothing is ever stored. The reservations-by-article inquiry opens it through TfdmInv.id_reserva.
Tfedtreservas::Tfedtreservas(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fedtreservas");
  setWindowTitle("Reservas de mercancía");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::escalonada(150, 150);

  // Gives a dataset its connection and SQL only. The queries with a ? need the reservation's id,
  // which is not known until FormCreate, so opening is left to that step.
  auto nuevo_ds = [this](const char* nombre, const QString& sql) {
    auto* ds = new kv::ClientDataSet(nombre, this);
    ds->set_conexion(&fdm->Ketrova);
    ds->set_sql(sql);
    return ds;
  };
  CEntrada = nuevo_ds("CEntrada", "SELECT * FROM RESERVAS WHERE RESE_ID = ?");
  // The quantity column is spelled RDSE_CANT, unlike its RSDE_ neighbours, and the grid title and
  // the sum below must use the same spelling. RSDE_DESC, ARTI_COD and RSDE_OBS have no grid title
  // but must stay in the list, because mostrar_linea and F5 read them.
  CEntradaDet = nuevo_ds("CEntradaDet",
                         "SELECT RSDE_CODBAR, RDSE_CANT, RSDE_UNIDAD, BODE_COD, RSDE_DESC, ARTI_COD, RSDE_OBS, "
                         "RSDE_ITEM, RESE_ID, RSDE_ANULADO, RSDE_FACTOR, RSDE_LIBERAR FROM RESERVAS_DETALLE "
                         "WHERE RESE_ID = ? ORDER BY RSDE_ITEM");
  QBodega = nuevo_ds("QBodega", "SELECT BODE_COD, BODE_NOM FROM BODEGA ORDER BY BODE_COD");

  DBGridEh1 = new kv::Grilla(CEntradaDet, "Reserva de mercancía", "ReservMerc", this);
  DBGridEh1->titulos = {
      {"RSDE_CODBAR", "Artículo"}, {"RDSE_CANT", "Cantidad"}, {"RSDE_UNIDAD", "Unidad"}, {"BODE_COD", "Bodega"}};
  DBGridEh1->setObjectName("DBGridEh1");
  DBGridEh1->sumar("RDSE_CANT");

  const Opciones ro{.solo_lectura = true};
  construir(
      this,
      columna(
          {rejilla({{etiqueta("Número: "), campo(ENumero, "ENumero", ro), etiqueta("Fecha:"), campo(EFecha, "EFecha"),
                     etiqueta("Vence:"), campo(EVence, "EVence")},
                    {etiqueta("Concepto:"), campo(EConcepto, "EConcepto", ro), etiqueta("Tercero:"),
                     campo(ETercero, "ETercero", ro), etiqueta("Referencia:"), campo(EReferencia, "EReferencia", ro)},
                    {etiqueta("Bodega:"), lista(CBodega, "CBodega"), etiqueta("Obs:"),
                     nuevo<QPlainTextEdit>(EObs, "EObs",
                                           [](QPlainTextEdit* e) {
                                             // The header observations can be neither edited nor
                                             // focused, by Tab or by click, so the box never takes
                                             // the keyboard away from the lines.
                                             e->setReadOnly(true);
                                             e->setMaximumHeight(40);
                                             e->setFocusPolicy(Qt::NoFocus);
                                           }),
                     nada(), nada()}}),
           panel(anulado, "anulado", fila({etiqueta(LAnulado, "LAnulado", {}, {.negrita = true})})),
           control(DBGridEh1, "DBGridEh1").estirar(1),
           fila({etiqueta("Artículo:"), etiqueta(LDescripcion, "LDescripcion", {}, {.negrita = true}).estirar(1),
                 etiqueta("Ref:"), campo(ERef, "ERef", ro)}),
           grupo(Panel3, "Panel3", "Observaciones artículo",
                 columna({nuevo<QPlainTextEdit>(EObsArticulo, "EObsArticulo",
                                                [](QPlainTextEdit* e) {
                                                  e->setReadOnly(true);
                                                  e->setMaximumHeight(60);
                                                }),
                          fila({estirar(), boton(AdvGlowButton9, "AdvGlowButton9", "F5:Continua")})})),
           panel(
               Panel1, "Panel1",
               fila({etiqueta(LabAudit, "LabAudit", "Ult.modificación:").estirar(1),
                     boton(SpeedButton1, "SpeedButton1", "F2: Imprimir"), boton(SBSalir, "SBSalir", "Esc:Salir")}))}));
  // Both panels start hidden: the cancellation notice is left to mostrar_anulacion in FormCreate,
  // and the article's observations to F5.
  anulado->hide();
  Panel3->hide();
  // Comes after the layout is built because the frame receives the finished grid. The key and
  // button handlers below rely on it.
  marco_vista = new kv::MarcoVista(this, documento_reserva(), DBGridEh1);
  CBodega->setEnabled(false);
  teclas->agregar(Qt::Key_F2, [this] { SpeedButton1Click(); });
  teclas->agregar(Qt::Key_F5, [this] { F5(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  // Shift+F6 acts on the article of the current line, so it does nothing when the reservation has
  // no lines.
  teclas->agregar(Qt::Key_F6, Qt::ShiftModifier, [this] {
    if (!CEntradaDet->vacio()) marco_vista->datos_adicionales(CEntradaDet->texto("ARTI_COD").trimmed());
  });
  kv::al_pulsar(SpeedButton1, [this] { SpeedButton1Click(); });
  kv::al_pulsar(AdvGlowButton9, [this] { AdvGlowButton9Click(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
  CEntradaDet->despues_desplazar = [this](kv::ClientDataSet&) { mostrar_linea(); };
}

// Returns false before anything else is loaded when the frame cannot open the reservation; id_
// then keeps its initial 0. The steps after that depend on the opened header and on id_, so the
// frame must come first.
bool Tfedtreservas::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel1);
  if (!marco_vista->abrir(fdmInv->id_reserva, CEntrada)) return false;
  id_ = marco_vista->id();
  QBodega->abrir();
  // Each entry shows the warehouse name and carries its code as data. The code is trimmed here and
  // again in the look-up below; trimming only one side would make a blank-padded code miss its
  // match.
  for (int i = 0; i < QBodega->registros(); ++i)
    CBodega->addItem(kv::texto_valor(QBodega->valor(i, "BODE_NOM")).trimmed(),
                     kv::texto_valor(QBodega->valor(i, "BODE_COD")).trimmed());
  const auto& f = *CEntrada;
  // A null date leaves its box empty.
  auto fecha = [](const QVariant& v) { return v.isNull() ? QString() : v.toDate().toString("yyyy/MM/dd"); };
  ENumero->setText(f.texto("PREF_PRE").trimmed() + " " + f.texto("RESE_NUMERO").trimmed());
  EFecha->setText(fecha(f.valor("RESE_FECHA")));
  EVence->setText(fecha(f.valor("RESE_VENCE")));
  EConcepto->setText(f.texto("RESE_CONC").trimmed());
  ETercero->setText(f.texto("RESE_NOMTERC").trimmed());
  EReferencia->setText(f.texto("RESE_REFER").trimmed());
  EObs->setPlainText(f.texto("RESE_OBS"));
  // Adding the first entry makes Qt select it, so the index has to be set even when the warehouse
  // is not found: findData then gives -1, which clears the selection instead of showing the first
  // warehouse as if it were the reservation's.
  CBodega->setCurrentIndex(CBodega->findData(f.texto("BODE_COD").trimmed()));
  LabAudit->setText("Registro: " + marco_vista->marca_registro());
  marco_vista->mostrar_anulacion(anulado, LAnulado);
  // The id must be bound before opening, since it fills the only ? of the lines query.
  CEntradaDet->set_parametros({id_});
  CEntradaDet->abrir();
  kv::solo_columnas_con_titulo(DBGridEh1);
  // Called directly so that the first line's boxes are filled whether or not opening the dataset
  // fires the scroll callback.
  mostrar_linea();
  return true;
}

// Without a current line the boxes stay untouched. The description is set before the article code
// is checked, so a line without a code still shows its own description.
void Tfedtreservas::mostrar_linea() {
  if (CEntradaDet->vacio() || CEntradaDet->fila_actual() < 0) return;
  LDescripcion->setText(CEntradaDet->texto("RSDE_DESC").trimmed());
  const QString articulo = CEntradaDet->texto("ARTI_COD").trimmed();
  // A line without article code leaves the box as it was.
  if (articulo.isEmpty()) return;
  ERef->setText(kv::MarcoVista::referencia(articulo, CEntradaDet->texto("RSDE_CODBAR").trimmed()));
}

// Works as a toggle. The hiding is tried first, and when it reports that it closed the panel the
// method ends there; otherwise the current line's observations are loaded and the panel is shown.
// The text is read at that moment, so it belongs to the line selected when F5 was pressed.
void Tfedtreservas::F5() {
  if (marco_vista->ocultar_primero({Panel3}) || CEntradaDet->vacio()) return;
  EObsArticulo->setPlainText(CEntradaDet->texto("RSDE_OBS"));
  marco_vista->mostrar(Panel3, AdvGlowButton9);
}

void Tfedtreservas::AdvGlowButton9Click() { marco_vista->ocultar_primero({Panel3}); }

// The shared field must hold the id before the print window is created, as that is how the window
// learns what to print. If creation fails the field is cleared, so no later reader finds a
// leftover id. Taking it from id_ lets the user print repeatedly, whatever has happened to the
// field since opening.
void Tfedtreservas::SpeedButton1Click() {
  fdmInv->id_reserva = QString::number(id_);
  QWidget* w = kv::crear_ventana("Tfimprreserva", this);
  if (!w) {
    fdmInv->id_reserva.clear();
    return;
  }
  kv::ejecutar_modal(w);
}

void Tfedtreservas::FormActivate() { marco_vista->enfocar_lineas(); }

// Closes nothing unless the frame opened its document, because the lines and the warehouses are
// opened only after that succeeds.
void Tfedtreservas::FormClose() {
  if (!marco_vista->abierto()) return;
  for (auto* ds : {CEntrada, CEntradaDet, QBodega}) ds->cerrar();
}
