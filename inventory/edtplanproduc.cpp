/*
 * Shows a stored production plan whose header and lines can be edited on screen but are dropped on
 * closing. Typing or choosing an article code sets off a chain of rules through the dataset's
 * hooks: the code finds the article, the article brings loss and weight, and the unit brings its
 * factor. Leaving the grid posts the line or cancels it, and BeforePost has the last word on
 * whether it may stay. Focus tracking keeps en_grilla_ up to date, which decides what Escape does
 * and whether a searched article goes into a line.
 */
#include "inventory/edtplanproduc.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "platform/dialogos.h"
#include "ui/grilla.h"
#include "ui/marco_vista.h"

namespace {

constexpr int kTipoPlan = 27;
const QString kCantidadCero = QStringLiteral("No puede dejar la cantidad en cero.");
const QString kPerderDatosPlan = QStringLiteral("Si cancela ahora perderá los datos no grabados, continuar?");

kv::FilaDocumentoVista fila_plan() {
  kv::FilaDocumentoVista f;
  f.titulo = "Consulta plan de producción";
  // No right is tested and there is no void stamp.
  f.vista = {.tipo = kTipoPlan, .no_encontrado = "No se encontró el plan de producción.", .conserva_entrega = true};
  f.tabla = "PLAN_PRODUCCION";
  f.clave = "PLPR_ID";
  // The destination lists the active warehouses only.
  f.columnas_cabecera = ", BO.BODE_NOM AS NOMBODORI, BD.BODE_NOM AS NOMBODDES";
  // The test for an active warehouse sits in the join and not in a WHERE. A plan whose destination
  // is inactive therefore still opens, with NOMBODDES null.
  f.uniones_cabecera =
      "LEFT JOIN BODEGA BO ON BO.BODE_COD = H.PLPR_BODORI "
      "LEFT JOIN BODEGA BD ON BD.BODE_COD = H.PLPR_BODDES AND BD.BODE_ACTIVA = 'S'";
  // A plan has an origin and a destination, so the two joins above supply the warehouse names.
  f.con_bodega = false;
  f.tabla_lineas = "PLAN_PRODUCCION_DET";
  f.item = "PLPD_ITEM";
  f.columna_fecha = "PLPR_FECINI";
  f.columna_codigo = "PLPD_CODBAR";
  f.columna_descripcion = "PLPD_DESC";
  f.columna_observacion = "PLPD_OBS";
  f.archivo = "OrdenMerc";
  f.titulo_impresion = "Ordenes Mercancia";
  f.entrega = []() -> QString& { return fdmInv->id_plan_produccion; };
  f.ventana_impresion = "Tfimprplanprod";
  f.entrega_impresion = []() -> QString& { return fdmInv->id_plan_produccion; };
  using kv::EdicionCampo;
  f.encabezado = {{"Prefijo:", "PLPR_PREF"},
                  {"Número:", "PLPR_NUMERO"},
                  {"Fecha inicio:", "PLPR_FECINI"},
                  {.titulo = "Fecha final:", .columna = "PLPR_FECFIN", .edicion = EdicionCampo::Fecha},
                  {.titulo = "Concepto:", .columna = "PLPR_CONC", .edicion = EdicionCampo::Texto},
                  {.titulo = "Observación:", .columna = "PLPR_OBS", .edicion = EdicionCampo::Texto},
                  {"Bod. origen:", "NOMBODORI"},
                  {"Bod. destino:", "NOMBODDES"}};
  // The plan has no store: its texts change on screen while the window is open.
  f.tecleo_encabezado = kv::TecleoEncabezado::EnPantalla;
  f.columnas = {{"PLPD_CODBAR", "Artículo"},   {"PLPD_CANT", "Cantidad"}, {"PLPD_UNIDAD", "Unidad"},
                {"PLPD_OBS", "Observaciones"}, {"PLPD_MERMA", "Merma"},   {"PLPD_PESO", "Peso"}};
  // No column shows these, but new lines set the two flags and UNIDADChange writes the factor, so
  // the dataset needs the fields.
  f.leidas = {"PLPD_FACTOR", "PLPD_ANULADO", "PLPD_TRANSMIT"};
  f.lineas_en_pantalla = true;
  // The order counts: the constructor takes the first control as EArticulo and the second as
  // EObsLinea.
  f.bajo_lineas = {{.titulo = "Artículo:", .columna = "PLPD_DESC", .edicion = EdicionCampo::Texto},
                   {.titulo = "Obs:", .columna = "PLPD_OBS", .edicion = EdicionCampo::Nota}};
  return f;
}

}  // namespace

Tfedtplanproduc::Tfedtplanproduc(QWidget* parent) : VistaDocumento(fila_plan(), parent) {
  setObjectName("fedtplanproduc");
  EArticulo = qobject_cast<QLineEdit*>(controles_bajo_lineas.at(0));
  EObsLinea = qobject_cast<QPlainTextEdit*>(controles_bajo_lineas.at(1));

  // "&Pegar" ends the line's edit; the read-only grid takes nothing pasted.
  Pegar1 = new QAction("&Pegar", GrDetentr->menu);
  GrDetentr->menu->insertAction(GrDetentr->Seleccionartodo1, Pegar1);
  // Ending a line may throw Abortar from BeforePost, and an exception must not leave a Qt slot,
  // hence the wrapper.
  connect(Pegar1, &QAction::triggered, this, [this] { kv::proteger([this] { Pegar1Click(); }); });
  teclas->quitar(Qt::Key_F5);  // the line's observation is "Obs:" under the grid
  teclas->agregar(Qt::Key_F8, [this] { F8(); });
  teclas->agregar(Qt::Key_F9, [this] { F9(); });
  // The frame's own Escape is removed first, so that only the handler below answers the key.
  teclas->quitar(Qt::Key_Escape);
  teclas->agregar(Qt::Key_Escape, [this] {
    // A line being edited is the grid's to cancel.
    if (en_grilla_ && CEntradaDet->editando()) {
      CEntradaDet->cancelar();
      return;
    }
    SpeedButton2Click();
  });
  // The clicked column is turned into a field name by its position. A position out of range gives
  // an empty name, which matches no rule.
  connect(GrDetentr, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
    kv::proteger([this, i] { GrDetentrDblClick(CEntradaDet->nombres_campos().value(i.column())); });
  });
  // The connection is kept because its source is the application, which outlives the window. The
  // destructor uses it to disconnect.
  foco_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* ahora) {
    if (!ahora || !isAncestorOf(ahora)) return;  // another window: the grid keeps its flag
    // A cell's editor is a child of the grid, so moving into it still counts as being in the grid
    // and does not end the line.
    const bool grilla = ahora == GrDetentr || GrDetentr->isAncestorOf(ahora);
    if (grilla && !en_grilla_) GrDetentrEnter();
    if (!grilla && en_grilla_) kv::proteger([this] { GrDetentrExit(); });
  });

  // "Artículo:" changes only for an article whose description may be changed.
  connect(CEntradaDet, &kv::ClientDataSet::posicion_cambiada, this, [this](int) { descripcion_variable(); });
  connect(CEntradaDet, &kv::ClientDataSet::estructura_cambiada, this, [this] { descripcion_variable(); });
  CEntradaDet->despues_insertar = [this](kv::ClientDataSet&) { AfterInsert(); };
  CEntradaDet->antes_grabar = [this](kv::ClientDataSet&) { BeforePost(); };
  CEntradaDet->al_cambiar = [this](kv::ClientDataSet&, const QString& campo) {
    if (campo == "PLPD_CODBAR") CODBARChange();
  };
}

// The focus moves while the window's controls are destroyed: the grid's flag is no longer followed by then.
Tfedtplanproduc::~Tfedtplanproduc() { disconnect(foco_); }

// The header is put into edit here so that its texts can be changed, and FormCloseQuery cancels
// that edit. The last call sets the description field for the line shown first.
bool Tfedtplanproduc::FormCreate() {
  if (!VistaDocumento::FormCreate()) return false;
  GrDetentr->setColumnWidth(int(CEntradaDet->nombres_campos().indexOf("PLPD_OBS")), 250);
  CEntrada->editar();
  descripcion_variable();
  return true;
}

// Runs at each move between lines, so the answer is remembered per article and asked for once.
// CODBARChange forgets an article's entry to have it read again.
void Tfedtplanproduc::descripcion_variable() {
  if (!CEntradaDet->activo()) return;
  const QString articulo = texto_linea("ARTI_COD");
  if (articulo.isEmpty()) {
    EArticulo->setEnabled(false);
    return;
  }
  auto it = descripcion_variable_.find(articulo);
  if (it == descripcion_variable_.end())
    it = descripcion_variable_.insert(articulo, fdmArt->descvar_articulo(articulo));
  EArticulo->setEnabled(*it);
}

// Gives an empty text for a plan without lines, so callers can test for an article without
// checking the dataset first.
QString Tfedtplanproduc::texto_linea(const char* campo) const {
  return CEntradaDet->vacio() ? QString() : kv::texto_valor(CEntradaDet->valor(campo)).trimmed();
}

void Tfedtplanproduc::F8() { marco->existencias(texto_linea("ARTI_COD"), CEntrada->valor("PLPR_FECINI").toDate()); }

// Starts the search from the line's own article when it has one. Whether the request came from the
// grid is copied now, because the flag may have changed by the time the choice comes back.
void Tfedtplanproduc::F9() {
  const QString articulo = texto_linea("ARTI_COD");
  if (!articulo.isEmpty()) fdm->codigo_articulo = articulo;
  // The choice goes into a line only when the search was asked for from the lines.
  abrir_eleccion("TFBuscarti", [this, desde_grilla = en_grilla_] { elegido(desde_grilla); });
}

// A line that already has an article is edited and its code replaced; otherwise a new line is
// added, and a line already in edit is used as it is. The shared code is cleared before the write,
// so the choice is not taken twice. Writing PLPD_CODBAR then starts CODBARChange, which fills in
// the rest.
void Tfedtplanproduc::elegido(bool desde_grilla) {
  const QString codigo = fdm->codigo_articulo.trimmed();
  if (!desde_grilla || codigo.isEmpty()) return;
  if (!CEntradaDet->editando()) {
    if (!CEntradaDet->vacio() && !texto_linea("ARTI_COD").isEmpty())
      CEntradaDet->editar();
    else
      CEntradaDet->agregar();
  }
  fdm->codigo_articulo.clear();
  CEntradaDet->set_valor("PLPD_CODBAR", codigo);
}

void Tfedtplanproduc::GrDetentrDblClick(const QString& campo) {
  if (campo == "PLPD_CODBAR") {
    F9();
  } else if ((campo == "PLPD_CANT" || campo == "PLPD_UNIDAD") && !texto_linea("ARTI_COD").isEmpty()) {
    F8();
  }
}

void Tfedtplanproduc::Pegar1Click() { termine_linea(); }

// A line without article is cancelled here and never reaches BeforePost. One with an article is
// posted, and that can throw Abortar when its quantity is zero.
void Tfedtplanproduc::termine_linea() {
  if (!CEntradaDet->editando()) return;
  if (texto_linea("ARTI_COD").isEmpty())
    CEntradaDet->cancelar();
  else
    CEntradaDet->grabar();
}

void Tfedtplanproduc::GrDetentrEnter() { en_grilla_ = true; }

// The flag goes down before the line is ended, so it is right even if posting throws.
void Tfedtplanproduc::GrDetentrExit() {
  en_grilla_ = false;
  termine_linea();
}

// The counter only goes up, so a cancelled line leaves a gap in the numbers given. The quantity
// starts at zero, which BeforePost refuses, so a new line cannot be posted until one is typed.
void Tfedtplanproduc::AfterInsert() {
  ++lineas_nuevas_;
  CEntradaDet->set_valor("PLPR_ID", 0);
  CEntradaDet->set_valor("PLPD_ITEM", lineas_nuevas_);
  CEntradaDet->set_valor("PLPD_ANULADO", "N");
  CEntradaDet->set_valor("PLPD_TRANSMIT", "N");
  CEntradaDet->set_valor("PLPD_CANT", QVariant::fromValue(kv::Decimal(0)));
  CEntradaDet->set_valor("PLPD_MERMA", QVariant::fromValue(kv::Decimal(0)));
}

// Throwing Abortar is what stops the post. In the first case the line is gone by then; in the
// second it is left as it was, so the quantity can be corrected.
void Tfedtplanproduc::BeforePost() {
  if (texto_linea("ARTI_COD").isEmpty()) {
    // A line without article is dropped, without a word.
    CEntradaDet->cancelar();
    throw kv::Abortar();
  }
  if (CEntradaDet->es_nulo("PLPD_CANT") || CEntradaDet->decimal("PLPD_CANT").esCero()) {
    kv::mostrar(kCantidadCero);
    throw kv::Abortar();
  }
}

// A code starting with "?" opens the search before en_regla_ is set. The choice is written to
// PLPD_CODBAR and has to pass through this rule again, which the flag would prevent.
void Tfedtplanproduc::CODBARChange() {
  const QString codigo = texto_linea("PLPD_CODBAR");
  if (codigo.isEmpty() || en_regla_) return;
  if (codigo.startsWith('?')) {
    F9();
    return;
  }
  en_regla_ = true;
  // The destructor lowers the flag on every return and on an exception. Left up, it would make the
  // rule ignore all later codes.
  struct Fin {
    bool& b;
    ~Fin() { b = false; }
  } fin{en_regla_};
  // Description and unit are emptied first, so a description present after valide_articulo means
  // that the code was found.
  CEntradaDet->set_valor("PLPD_DESC", QVariant());
  CEntradaDet->set_valor("PLPD_UNIDAD", QVariant());
  // The former article is remembered so that, when the new code finds none, its loss and weight
  // are replaced too.
  const QString antes = texto_linea("ARTI_COD");
  fdmArt->valide_articulo(codigo, {CEntradaDet, "ARTI_COD"}, {CEntradaDet, "PLPD_DESC"}, {CEntradaDet, "PLPD_UNIDAD"});
  const QString articulo = texto_linea("ARTI_COD");
  if (!articulo.isEmpty()) {
    ARTI_CODChange();
    UNIDADChange();
  } else if (!antes.isEmpty()) {
    ARTI_CODChange();
  }
  // Clearing the code raises the change hook again, but the nested call returns at once on the
  // empty text.
  if (texto_linea("PLPD_DESC").isEmpty()) {
    CEntradaDet->set_valor("PLPD_CODBAR", QVariant());
    return;
  }
  QString estado;
  fdmArt->estado_articulo(articulo, estado);
  // The hook reacts to the code only, so after emptying ARTI_COD its rule is called by hand to
  // reset loss and weight.
  if (estado.trimmed() == "I") {
    fdm->mostrar_advertencia("El artículo " + articulo + " está inactivo.");
    CEntradaDet->set_valor("PLPD_CODBAR", QVariant());
    CEntradaDet->set_valor("ARTI_COD", QVariant());
    ARTI_CODChange();
    return;
  }
  unidades_.clear();
  fdmArt->lista_unidades(articulo, unidades_);
  descripcion_variable_.remove(articulo);
  descripcion_variable();
}

// Both amounts are written in every case. Without an article, or when the query finds no row, they
// take the default decimals, so nothing of an earlier article remains.
void Tfedtplanproduc::ARTI_CODChange() {
  const QString articulo = texto_linea("ARTI_COD");
  kv::Decimal merma, peso;
  if (!articulo.isEmpty()) {
    fdmArt->mostrar_alerta_articulo(articulo, CEntrada->valor("PLPR_FECINI").toDate());
    const auto f = kv::filas(fdm->Ketrova, "SELECT ARTI_MERMA, ARTI_PESO FROM ARTICULO WHERE ARTI_COD = ?", {articulo});
    if (!f.empty()) {
      // Halves go to the even digit: 0.00025 becomes 0.0002 and 0.00035 becomes 0.0004.
      merma = kv::decimal_de(f[0][0]).redondeado(4, kv::Redondeo::MitadPar);
      peso = kv::decimal_de(f[0][1]).redondeado(4, kv::Redondeo::MitadPar);
    }
  }
  CEntradaDet->set_valor("PLPD_MERMA", QVariant::fromValue(merma));
  CEntradaDet->set_valor("PLPD_PESO", QVariant::fromValue(peso));
}

// The unit is validated in the field itself, so the factor is looked up from what the field holds
// afterwards. A factor of zero is stored as 1, which leaves a quantity unchanged when multiplied.
void Tfedtplanproduc::UNIDADChange() {
  const QString articulo = texto_linea("ARTI_COD");
  if (articulo.isEmpty()) return;
  fdmArt->valide_unidad(articulo, {CEntradaDet, "PLPD_UNIDAD"});
  const kv::Decimal factor = fdmArt->factor_unidad(articulo, texto_linea("PLPD_UNIDAD"));
  CEntradaDet->set_valor("PLPD_FACTOR", QVariant::fromValue(factor.esCero() ? kv::Decimal(1) : factor));
}

void Tfedtplanproduc::SpeedButton2Click() { cerrar(); }

// The question comes before anything is dropped, so answering no leaves the lines and the header
// as they were. Open edits are cancelled before the changes are discarded, which avoids posting a
// half-typed line.
bool Tfedtplanproduc::FormCloseQuery() {
  if (!marco->abierto()) return true;
  // Nothing is ever stored: a plan with lines asks before its changes are dropped, changed or not.
  if (!CEntradaDet->vacio() && !kv::dialogos().pregunta(this, windowTitle(), kPerderDatosPlan)) return false;
  if (CEntradaDet->editando()) CEntradaDet->cancelar();
  CEntradaDet->descartar_cambios();
  if (CEntrada->editando()) CEntrada->cancelar();
  CEntrada->descartar_cambios();
  return true;
}
