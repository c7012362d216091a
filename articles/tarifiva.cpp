/*
 * Drives two editors that each load a whole small table into a grid: the VAT rates and the
 * inspection levels. The constructors set up the datasets, their row checks and the keys, and
 * FormCreate opens the data and defines the columns. In the rates window an account can be typed
 * or picked; the picker is another window, and the starting and chosen accounts travel through
 * shared fields of fdmcnt. Saving in both windows checks access and then passes the dataset to
 * kv::catalogos::grabar, closing only on success.
 */
#include "articles/tarifiva.h"

#include <QFrame>
#include <QPushButton>

#include "articles/catalogos.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/dmcnt.h"
#include "data/modulos.h"
#include "platform/dialogos.h"
#include "ui/construir.h"
#include "ui/grilla_edicion.h"

using namespace kv::ui;

namespace {

const QStringList kBotonesCuentasTarifiva = {"SBModificar", "SBNueva", "SBBorrar"};
const char* kSinAccesoTarifiva = "Acceso no permitido. NO se grabarán los cambios.";

QString texto_tarifiva(const QVariant& v) { return kv::texto_valor(v).trimmed(); }

// Prepares a dataset tied to one table with a single key column. The query is not run here: the
// constructors still have to attach their handlers, and FormCreate opens the data.
kv::ClientDataSet* nuevo_ds(QObject* dueno, const char* nombre, const QString& sql, const QString& tabla,
                            const QString& clave) {
  auto* ds = new kv::ClientDataSet(nombre, dueno);
  ds->set_conexion(&fdm->Ketrova);
  ds->set_sql(sql);
  ds->set_tabla_actualizacion(tabla, {clave});
  return ds;
}

}  // namespace

// --- VAT rates ---------------------------------------------------------------------------------------------

const QStringList& Tftarifiva::cuentas_locales() {
  // The order is part of the contract: FormCreate pairs these names by position with its local
  // titles, so a field added or moved here needs the same change there.
  static const QStringList c = {"TAIV_CTAVTA",     "TAIV_CTADEV",   "TAIV_CTAIVAVNT", "TAIV_CTAIVACMP", "TAIV_CTAIVADV",
                                "TAIV_CTAIVADC",   "TAIV_CTAINV",   "TAIV_CTACOMP",   "TAIV_CTACOSTO",  "TAIV_CTACONS",
                                "TAIV_CTACONSCOS", "TAIV_CTAESTAM", "TAIV_CTAESTAMDV"};
  return c;
}

// Has the same order as the local list and is paired with its own titles. Membership here also
// sends a double click to the NIIF picker. A test on the ending of the name would not do, as
// TAIV_CTACONSCOSN does not end in NIIF.
const QStringList& Tftarifiva::cuentas_niif() {
  static const QStringList c = {"TAIV_CTAVTANIIF",    "TAIV_CTADEVNIIF",  "TAIV_CTAIVAVNIIF", "TAIV_CTAIVACNIIF",
                                "TAIV_CTAIVDVNIIF",   "TAIV_CTAIVDCNIIF", "TAIV_CTAINVNIIF",  "TAIV_CTACMPNIIF",
                                "TAIV_CTACOSNIIF",    "TAIV_CTACONSNIIF", "TAIV_CTACONSCOSN", "TAIV_CTAESTAMNIIF",
                                "TAIV_CTAESTAMDVNIIF"};
  return c;
}

// The VAT rates with the accounts of both books that the postings of their articles use, and the inspection levels
// (sample size by quantity range and level letter) of the receiving inspection. Each window edits its whole table in a
// grid; F2 stores every change in one transaction and closes, Esc drops them and closes.
Tftarifiva::Tftarifiva(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("ftarifiva");
  setWindowTitle("Tarifas de IVA");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(885, 306, 0, 0);
  resize(885, 306);
  CTarifiva = nuevo_ds(this, "CTarifas", "SELECT * FROM TARIFA_IVA ORDER BY TAIV_COD", "TARIFA_IVA", "TAIV_COD");
  DBGridEh1 = new kv::GrillaEdicion(CTarifiva, this);
  construir(this, columna({control(DBGridEh1->con_pie_y_navegador("PanelGrilla")).estirar(1),
                           panel(Panel1, "Panel1",
                                 fila({boton(SBGrabar, "SBGrabar", "F2: Grabar"), estirar(),
                                       boton(SBCancelar, "SBCancelar", "Esc:Salir")}))},
                          4));
  DBGridEh1->setObjectName("DBGridEh1");
  DBGridEh1->navegador()->setObjectName("DBNavigator1");
  DBGridEh1->navegador()->Cancelar->hide();
  // Double click is left out of the triggers on purpose: it opens the account picker, and a cell
  // editor opening at the same time would get in its way. Typing, the edit key and a click on a
  // selected cell still start editing.
  DBGridEh1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::SelectedClicked);
  // The heading is the one this window has always printed over its grid.
  kv::catalogos::menu_grilla(DBGridEh1, "Definición de Marcas", "TarifasIVA");

  CTarifiva->al_nuevo_registro = [](kv::ClientDataSet& ds) {
    ds.set_valor("TAIV_EXCLUIDO", "N");
    ds.set_valor("TAIV_ACTIVA", "S");
  };
  // A row without its code is cancelled and then aborted, so an empty new row disappears without a
  // message.
  CTarifiva->antes_grabar = [](kv::ClientDataSet& ds) {
    if (texto_tarifiva(ds.valor("TAIV_COD")).isEmpty()) {
      ds.cancelar();
      throw kv::Abortar();
    }
  };
  // Only the local sales account is checked as it is typed; the other account columns have no
  // handler here.
  DBGridEh1->modelo()->al_cambiar = [this](const QString& campo) {
    if (campo == "TAIV_CTAVTA") CTarifivaTAIV_CTAVTAChange();
  };
  // The column is turned into its field name before the call, so the choice of picker does not
  // depend on the position of the columns.
  connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
    kv::proteger([this, i] { DBGridEh1DblClick(i.row(), DBGridEh1->modelo()->campo_de_columna(i.column())); });
  });
  teclas->agregar(Qt::Key_F2, [this] { SBGrabarClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { SBCancelarClick(); });
  kv::al_pulsar(SBGrabar, [this] { SBGrabarClick(); });
  kv::al_pulsar(SBCancelar, [this] { SBCancelarClick(); });
}

void Tftarifiva::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::instalar_duracion_busquedas();
  kv::pintar_panel(Panel1);
  CTarifiva->abrir();
  QList<std::pair<QString, QString>> columnas = {
      {"TAIV_COD", "Cod."},       {"TAIV_PORC", "Porc.%"},   {"TAIV_NOMBRE", "Nombre"}, {"TAIV_EXCLUIDO", "Excluido"},
      {"TAIV_ORDIMP", "Columna"}, {"TAIV_CODNOM", "CodImp"}, {"TAIV_ACTIVA", "Activa"}};
  const QStringList titulos_locales = {"Cta.Ventas",     "Cta.Devol.",     "Cta.IVA venta",   "Cta.IVA compra",
                                       "Cta.IVA Dv.Vta", "Cta.IVA Dv.Cmp", "Cta.Inventario",  "Cta.Compras",
                                       "Cta.Costos",     "Cta.Estam. Inv", "Cta.Estam.Costo", "Cta. Estamp.Vta",
                                       "Cta.Estam.Dv"};
  const QStringList titulos_niif = {
      "Cta.Vta.Niif",       "Cta.Dev.Niif",         "Cta.IvaV.Niif",    "Cta.IvaC.Niif", "Cta.Iva DV Niif",
      "Cta.Iva DC Niif",    "Cta.Inv.Niif",         "Cta.Cmp.Niif",     "Cta.Cos.Niif",  "Cta.Estam.Inv.Niif",
      "Cta.Estam.Cos.Niif", "Cta. Estamp.Vta Niif", "Cta.Estam.DV.Niif"};
  // Pairs field and title by index: i = 1 joins TAIV_CTADEV with "Cta.Devol.". The title lists
  // must be at least as long as the field lists, or the index runs past the end. With 7 general
  // columns and 13 accounts per book, the local ones take columns 7 to 19 and the NIIF ones 20 to
  // 32.
  for (int i = 0; i < cuentas_locales().size(); ++i) columnas.append({cuentas_locales()[i], titulos_locales[i]});
  for (int i = 0; i < cuentas_niif().size(); ++i) columnas.append({cuentas_niif()[i], titulos_niif[i]});
  DBGridEh1->set_columnas(columnas);
  // Widths go by position: 0 is TAIV_COD and 2 is TAIV_NOMBRE, so reordering the first columns
  // means changing these numbers too.
  DBGridEh1->setColumnWidth(0, 45);
  DBGridEh1->setColumnWidth(2, 150);
  DBGridEh1->setFocus();
}

// Handles what is typed as sales account. An empty value is accepted, "?41" opens the picker with
// "41" as its starting text, and anything else must pass valide_cuenta or the field is emptied.
void Tftarifiva::CTarifivaTAIV_CTAVTAChange() {
  // The handler writes the same field it listens to. The flag makes a nested call return at once
  // instead of checking the value again.
  if (cambiando_) return;
  const QString valor = texto_tarifiva(CTarifiva->valor("TAIV_CTAVTA"));
  if (valor.isEmpty()) return;
  cambiando_ = true;
  // The destructor lowers the flag on every way out, including the early return and an exception;
  // if it stayed up, later changes would go unchecked.
  struct Fin {
    bool& b;
    ~Fin() { b = false; }
  } fin{cambiando_};
  if (valor.startsWith('?')) {
    elegir_cuenta("TAIV_CTAVTA", false, valor.mid(1));
    return;
  }
  if (!fdmcnt->valide_cuenta(valor)) CTarifiva->set_valor("TAIV_CTAVTA", QVariant());
}

// Opens the picker for one book and writes the chosen account in the given field. Returns false,
// with the rate untouched, when the picker is not accepted.
bool Tftarifiva::elegir_cuenta(const QString& campo, bool niif, const QString& inicial) {
  fdmcnt->cuenta_inicial = inicial;
  const bool ok = kv::ejecutar_selector(niif ? "Tfcuentasniif" : "Tfcuentas", this, kBotonesCuentasTarifiva);
  fdmcnt->cuenta_inicial.clear();
  // The choice is copied and the shared fields are reset before ok is tested, so a cancelled
  // picker leaves nothing behind for the next one.
  const QString cuenta = fdmcnt->cuenta_elegida;
  fdmcnt->cuenta_elegida.clear();
  fdmcnt->eleccion_niif = false;
  if (!ok) return false;
  if (!CTarifiva->editando()) CTarifiva->editar();
  // An accepted picker with no account stores null, which clears the field, and not an empty text.
  CTarifiva->set_valor(campo, cuenta.isEmpty() ? QVariant() : QVariant(cuenta));
  return true;
}

void Tftarifiva::DBGridEh1DblClick(int fila, const QString& campo) {
  if (CTarifiva->vacio()) return;
  // A field outside both lists, such as TAIV_NOMBRE, is not an account, and the double click then
  // does nothing.
  const bool local = cuentas_locales().contains(campo), niif = cuentas_niif().contains(campo);
  if (!local && !niif) return;
  Q_UNUSED(fila);
  // The row number is not used: reading and writing go to the dataset's current row, which is put
  // in edit first. The present account becomes the picker's starting text.
  if (!CTarifiva->editando()) CTarifiva->editar();
  elegir_cuenta(campo, niif, texto_tarifiva(CTarifiva->valor(campo)));
}

// Access is checked before anything is stored; without it the window stays open with its changes.
// It also stays open when grabar returns false.
void Tftarifiva::SBGrabarClick() {
  if (!fdm->valide_acceso(TfdmArt::modulo_acceso(), 0)) {
    kv::mostrar(kSinAccesoTarifiva);
    return;
  }
  if (kv::catalogos::grabar({CTarifiva})) cerrar();
}

void Tftarifiva::SBCancelarClick() { cerrar(); }

// Serves both exits. After Esc, the row in edit is cancelled and closing the dataset leaves the
// unsaved changes behind.
void Tftarifiva::FormClose() {
  if (CTarifiva->editando()) CTarifiva->cancelar();
  CTarifiva->cerrar();
}

// --- inspection levels -----------------------------------------------------------------------------------------

Tfnivelinsp::Tfnivelinsp(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fnivelinsp");
  setWindowTitle("Nivel de inspección");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(396, 350, 0, 0);
  resize(396, 350);
  CNivel = nuevo_ds(this, "CNiveles", "SELECT * FROM NIVEL_INSPECCION ORDER BY NIIN_ID", "NIVEL_INSPECCION", "NIIN_ID");
  DBGrid1 = new kv::GrillaEdicion(CNivel, this);
  // The level is picked from the letters A to R.
  CLetras = new kv::ClientDataSet("CLetras", this);
  // CLetras has no connection or query: its one field is defined first, crear() then makes the
  // empty dataset, and the loop fills it.
  kv::Campo letra;
  letra.nombre = "LETRA";
  letra.tipo = QMetaType::QString;
  CLetras->definir_campo(letra);
  CLetras->crear();
  // Gives 18 rows, one per letter, each posted before the next is added.
  for (char c = 'A'; c <= 'R'; ++c) {
    CLetras->agregar();
    CLetras->set_valor("LETRA", QString(QChar(c)));
    CLetras->grabar();
  }
  construir(this, columna({control(DBGrid1->con_pie_y_navegador("PanelGrilla")).estirar(1),
                           panel(Panel1, "Panel1",
                                 fila({boton(SBGrabar, "SBGrabar", "F2: Grabar"), estirar(),
                                       boton(SBSalir, "SBSalir", "Esc:Salir")}))},
                          4));
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->navegador()->setObjectName("DBNavigator1");
  DBGrid1->navegador()->Cancelar->hide();
  kv::catalogos::menu_grilla(DBGrid1, "Nivel de inspección", "NivelInspeccion");
  // Numbers new rows from the highest stored one: if that is 7, the next rows get 8 and 9. A row
  // that is cancelled leaves a gap, since the counter does not go back.
  CNivel->al_nuevo_registro = [this](kv::ClientDataSet& ds) { ds.set_valor("NIIN_ID", ++ultimo_); };
  // Unlike a rate without its code, a row lacking its number, level or sample size is not
  // cancelled: the message is shown and the row stays in edit to be completed.
  CNivel->antes_grabar = [](kv::ClientDataSet& ds) {
    if (ds.valor("NIIN_ID").isNull() || texto_tarifiva(ds.valor("NIIN_NIVEL")).isEmpty() ||
        ds.valor("NIIN_MUESTRA").isNull()) {
      kv::mostrar("Debe completr todos los campos del nivel de inspección");
      throw kv::Abortar();
    }
  };
  teclas->agregar(Qt::Key_F2, [this] { SBGrabarClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBGrabar, [this] { SBGrabarClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
}

void Tfnivelinsp::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::instalar_duracion_busquedas();
  kv::pintar_panel(Panel1);
  // On an empty table MAX gives null, which toInt() turns into 0, so the first level gets number
  // 1. This must come before the user can add a row, because al_nuevo_registro counts on from it.
  ultimo_ = kv::valor_unico(fdm->Ketrova, "SELECT MAX(NIIN_ID) FROM NIVEL_INSPECCION").toInt();
  CNivel->abrir();
  DBGrid1->set_columnas({{"NIIN_ID", "#"},
                         {"NIIN_DESDE", "Desde"},
                         {"NIIN_HASTA", "Hasta"},
                         {"NIIN_NIVEL", "NIvel"},
                         {"NIIN_MUESTRA", "Muestra"}});
  // Links the level column to CLetras, which the constructor has already filled.
  DBGrid1->modelo()->set_busqueda("NIIN_NIVEL", {"NIIN_NIVEL", CLetras, "LETRA", "LETRA", {}});
  DBGrid1->setColumnWidth(0, 40);
  DBGrid1->setFocus();
}

void Tfnivelinsp::SBGrabarClick() {
  if (!fdm->valide_acceso(TfdmArt::modulo_acceso(), 0)) {
    kv::mostrar(kSinAccesoTarifiva);
    return;
  }
  if (kv::catalogos::grabar({CNivel})) cerrar();
}

// Cancels a row still being typed before closing, so that an incomplete level is not posted on the
// way out.
void Tfnivelinsp::FormClose() {
  if (CNivel->editando()) CNivel->cancelar();
  CNivel->cerrar();
}
