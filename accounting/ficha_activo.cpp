/*
 * Builds the window of one fixed asset and carries its row between the dataset and plain, unbound
 * fields. The constructor lays out fields and creates closed datasets; abrir_datos then opens
 * them, mostrar_fila copies the row to the screen, and tomar_fila copies it back only when
 * SBGrabarClick stores. Groups and accounts picked in other windows arrive as texts left in
 * fdmcnt, which tomar_elecciones collects and clears. A field whose text is refused throws
 * kv::Abortar, so a store stops before anything is handed to fdmcnt.
 */
#include "accounting/ficha_activo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolButton>

#include "data/campo_monto.h"
#include "data/dataset.h"
#include "data/decimal.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/modulos.h"
#include "platform/dialogos.h"
#include "ui/campo_fecha.h"
#include "ui/construir.h"

using namespace kv::ui;

namespace {

// The empty date: the picker's lowest date shown as nothing.
const QDate kSinFecha(1900, 1, 1);

// Qt shows the special text only while the date equals the minimum, so the minimum, the starting
// date and the constant tested in fecha_de must stay the same day. The text is one space because
// Qt takes an empty special text as none at all.
void preparar_fecha(QDateEdit* d) {
  d->setMinimumDate(kSinFecha);
  d->setSpecialValueText(" ");
  d->setDate(kSinFecha);
}

// The date the field shows (a date not typed whole stops the store); the empty one is NULL.
QVariant fecha_de(QDateEdit* d) {
  const QDate f = kv::ui::fecha_del_campo(d);
  // 1 January 1900 can therefore never be stored as a real date: it goes to the row as NULL, and
  // mostrar_fila turns NULL back into it.
  return f == kSinFecha ? QVariant() : QVariant(f);
}

// A number typed in a field, through the one amount check of its class: empty is NULL; a text that is no value
// of the class stops the store, named by its caption, and the field keeps the keys to be mended.
QVariant numero_de(QLineEdit* e, const QString& titulo, kv::ClaseMonto clase, bool entero) {
  // The title only serves the message, so callers pass the caption the user sees beside the field.
  const kv::LecturaMonto l =
      entero ? kv::lea_entero_campo(clase, titulo, e->text()) : kv::lea_monto_campo(clase, titulo, e->text());
  // The exception unwinds through tomar_fila and SBGrabarClick, so neither the store nor the
  // closing of the window is reached. The selected text lets the next key replace the wrong value.
  if (!l.rechazo.isEmpty()) {
    kv::mostrar(l.rechazo);
    e->setFocus(Qt::OtherFocusReason);
    e->selectAll();
    throw kv::Abortar();
  }
  if (!l.valor) return {};
  // Whole numbers travel as a 64-bit integer and the others as a Decimal inside the QVariant, so
  // amounts do not pass through floating point here.
  if (entero) return QVariant(qlonglong(l.valor->entero()));
  return QVariant::fromValue(*l.valor);
}

const char* const kCuentasLocales[] = {"ACFJ_CTACONTA", "ACFJ_CTAIVA", "ACFJ_CTADEPD", "ACFJ_CTADEPC"};
// es_niif decides by this list alone: a column missing here counts as local, so its double click
// opens the local chart and its answer is expected on TabSheet1. A new NIIF account field must be
// added here as well as in the constructor.
const char* const kCuentasNiif[] = {"ACFJ_CTANIIF",  "ACFJ_CTAIVANIIF", "ACFJ_CTANIIFD",
                                    "ACFJ_CTANIIFC", "ACFJ_CTADETERD",  "ACFJ_CTADETERC"};

// The item whose key reads as `clave` (the keys come as integers of any width); -1 when none.
int indice_clave(QComboBox* b, const QVariant& clave) {
  // Both sides are compared as trimmed text, so a 32-bit 7 from a picker matches a 64-bit 7 from
  // the table. The blank item has null data and is passed over, which is why callers map -1 to
  // index 0 themselves.
  const QString t = kv::texto_valor(clave).trimmed();
  for (int i = 0; i < b->count(); ++i)
    if (!b->itemData(i).isNull() && kv::texto_valor(b->itemData(i)).trimmed() == t) return i;
  return -1;
}

}  // namespace

// With `edicion` false, DBActivo, DBDep, EValor and EValorniif are never built and keep their null
// pointers, so code shared by both windows must test them before use.
VentanaActivo::VentanaActivo(QWidget* parent, bool edicion) : kv::Ventana(parent), edicion_(edicion) {
  setWindowFlag(Qt::Window);

  // The datasets are only prepared here; nothing is read until abrir_datos.
  auto nuevo_ds = [this](const char* nombre, const QString& sql) {
    auto* ds = new kv::ClientDataSet(nombre, this);
    ds->set_conexion(&fdm->Ketrova);
    ds->set_sql(sql);
    return ds;
  };
  // At most the asset whose code abrir_datos passes as the parameter is wanted here, unlike the
  // two look-ups below, which load their whole tables.
  TActivos = nuevo_ds("TActivos", "SELECT * FROM ACTIVOS_FIJOS WHERE ACFJ_COD = ?");
  TActivos->set_tabla_actualizacion("ACTIVOS_FIJOS", {"ACFJ_COD"});
  TActivogr =
      nuevo_ds("TActivogr", "SELECT ACGR_ID, ACGR_NOM, ACGR_MESDEP, ACGR_MESDEPN FROM ACTIVOS_GRUPOS ORDER BY ACGR_ID");
  TActivosg =
      nuevo_ds("TActivosg", "SELECT ACGR_ID, ACSG_ID, ACSG_NOMBRE FROM ACTIVOS_SUBGRUPO ORDER BY ACGR_ID, ACSG_ID");

  // Positions 0 to 3 are the local accounts and 4 to 9 the NIIF ones. The array only lives through
  // the constructor; afterwards the fields are reached through `cuentas`.
  QLineEdit* c[10];
  const kv::ui::Opciones cta{.ancho = 110, .largo = 20};
  // Both pages are filled before the main layout below, which takes the finished PageControl1 in
  // through control().
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  TabSheet1 = new QWidget(PageControl1);
  TabSheet1->setObjectName("TabSheet1");
  TabSheet2 = new QWidget(PageControl1);
  TabSheet2->setObjectName("TabSheet2");
  construir_capa(TabSheet1,
                 formulario({
                     {"Meses depreciación:", campo(DBMesdep, "DBMesdep", {.ancho = 60, .largo = 5})},
                     {"Cuenta asociada al activo:", fila({campo(c[0], "ACFJ_CTACONTA", cta), etiqueta("Cta. IVA:"),
                                                          campo(c[1], "ACFJ_CTAIVA", cta), estirar()})},
                     {"Cuentas Depreciación débito:", fila({campo(c[2], "ACFJ_CTADEPD", cta), etiqueta("Crédito:"),
                                                            campo(c[3], "ACFJ_CTADEPC", cta), estirar()})},
                     {edicion ? "Valor actual:" : "",
                      edicion ? campo(EValor, "EValor", {.ancho = 130, .solo_lectura = true, .monto = true}) : nada()},
                 }));
  construir_capa(
      TabSheet2,
      formulario({
          {"Vida útil:", fila({campo(DBDepniif, "DBDepniif", {.ancho = 60, .largo = 5}),
                               etiqueta(edicion ? "Vr. Rescate:" : "Valor Rescate:"),
                               campo(DBRescate, "DBRescate", {.ancho = 110, .monto = true}), estirar()})},
          {"Cuenta asociada al activo:",
           fila({campo(c[4], "ACFJ_CTANIIF", cta), etiqueta(edicion ? "Cta. IVA:" : "CTa. IVA:"),
                 campo(c[5], "ACFJ_CTAIVANIIF", cta), estirar()})},
          {edicion ? "Cuenta Depreciación débito:" : "Cuentas Depreciación débito:",
           fila({campo(c[6], "ACFJ_CTANIIFD", cta), etiqueta("Crédito:"), campo(c[7], "ACFJ_CTANIIFC", cta),
                 estirar()})},
          {"Cuenta Deterioro débito:", fila({campo(c[8], "ACFJ_CTADETERD", cta), etiqueta("Crédito:"),
                                             campo(c[9], "ACFJ_CTADETERC", cta), estirar()})},
          {edicion ? "Valor actual:" : "",
           edicion ? campo(EValorniif, "EValorniif", {.ancho = 130, .solo_lectura = true, .monto = true}) : nada()},
      }));
  // The NIIF book's panel in money green.
  TabSheet2->setAutoFillBackground(true);
  // The colour shows only because the automatic background fill was switched on; a plain child
  // widget does not paint its own window colour otherwise.
  QPalette verde = TabSheet2->palette();
  verde.setColor(QPalette::Window, QColor(0xC0, 0xDC, 0xC0));
  TabSheet2->setPalette(verde);
  PageControl1->addTab(TabSheet1, "Dec. 2349");
  PageControl1->addTab(TabSheet2, "NIIF");
  // Each field's object name is also its column in ACTIVOS_FIJOS, so this map is enough for
  // mostrar_fila and tomar_fila to move all ten accounts. Renaming a field would break its reading
  // and storing. The event filter is what brings the double clicks to eventFilter.
  for (int i = 0; i < 10; ++i) {
    cuentas.insert(c[i]->objectName(), c[i]);
    c[i]->installEventFilter(this);
  }

  construir(
      this,
      columna(
          {
              formulario({
                  {"Código:", fila({campo(DBEdit1, "DBEdit1", {.ancho = 130, .largo = 15}), estirar()})},
                  {"Descripción:", campo(DBEdit2, "DBEdit2", {.largo = 100})},
                  {"Grupo activos:", lista(DBLookupComboBox1, "DBLookupComboBox1")},
                  {"Subgrupo:", fila({lista(DBLookupComboBox2, "DBLookupComboBox2").estirar(1),
                                      boton(SBGrupos, "SBGrupos", "...", {.ancho = 30, .junto_campo = true})},
                                     0)},
                  {"Fecha ingreso:", fila({fecha(DBFecing, "DBFecing"), etiqueta("Fecha garantía:"),
                                           fecha(DBFecgar, "DBFecgar"), estirar()})},
                  {"", casilla(DBUnidades, "DBUnidades", "Depreciar unidades/horas producción")},
                  {"Vr. original:", fila({campo(DBVrorig, "DBVrorig", {.ancho = 130, .monto = true}), estirar()})},
                  {"Marca:", fila({campo(DBMarca, "DBMarca", {.largo = 60}).estirar(1), etiqueta("Modelo:"),
                                   campo(DBModelo, "DBModelo", {.largo = 60}).estirar(1)})},
                  {"Observaciones:", nuevo<QPlainTextEdit>(DBObs, "DBObs",
                                                           [](QPlainTextEdit* m) {
                                                             m->setMaximumHeight(60);
                                                             // Tab moves on to the next field instead of writing
                                                             // a tab character into the notes.
                                                             m->setTabChangesFocus(true);
                                                           })},
                  {"", edicion ? fila({casilla(DBActivo, "DBActivo", "Estado Activo:"),
                                       casilla(DBDep, "DBDep", "Depreciar"), estirar()})
                               : nada()},
              }),
              control(PageControl1),
              panel(Panel1, "Panel1",
                    fila({boton(SBGrabar, "SBGrabar", "F2:Grabar"), estirar(),
                          boton(SBCancelar, "SBCancelar", "Esc:Cancelar")})),
          },
          4));
  // The user can only pick listed items, so currentData() is a key from the tables or the null of
  // the blank item.
  for (QComboBox* b : {DBLookupComboBox1, DBLookupComboBox2}) b->setEditable(false);
  // Months are whole numbers: a letter is not taken.
  for (QLineEdit* e : {DBMesdep, DBDepniif})
    e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), e));
  preparar_fecha(DBFecing);
  preparar_fecha(DBFecgar);

  teclas->agregar(Qt::Key_F2, [this] { SBGrabarClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBGrabar, [this] { SBGrabarClick(); });
  kv::al_pulsar(SBCancelar, [this] { cerrar(); });
  kv::al_pulsar(SBGrupos, [this] { abrir_eleccion("Tfgruposact", [this] { tomar_elecciones(); }); });
  // `activated` fires for a choice of the user and not for setCurrentIndex, so grupo_elegido can
  // set the index without calling itself again. The null subgroup leaves "Subgrupo:" blank, since
  // the old one belonged to another group.
  connect(DBLookupComboBox1, &QComboBox::activated, this,
          [this](int i) { kv::proteger([this, i] { grupo_elegido(DBLookupComboBox1->itemData(i), QVariant()); }); });
}

bool VentanaActivo::es_niif(const QString& columna) {
  for (const char* c : kCuentasNiif)
    if (columna == c) return true;
  return false;
}

// The look-ups come first because mostrar_fila finds the asset's group among the items
// llenar_grupos has added. When no row comes back the query stays open but empty, and
// SBGrabarClick then just closes.
bool VentanaActivo::abrir_datos(const QString& codigo) {
  TActivogr->abrir();
  TActivosg->abrir();
  llenar_grupos();
  TActivos->set_parametros({codigo});
  TActivos->abrir();
  return !TActivos->vacio();
}

// Rebuilds the list with the subgroups of one group and selects `subgrupo` if it is among them.
// Example: group 2 with subgroups 1 and 5, asked for 5, gives blank, 1, 5 and index 2. With a null
// or unknown subgroup the blank first item stays current.
void VentanaActivo::llenar_subgrupos(const QVariant& grupo, const QVariant& subgrupo) {
  DBLookupComboBox2->clear();
  DBLookupComboBox2->addItem(QString(), QVariant());
  // Without a group the list holds only the blank item, so no subgroup can be stored without its
  // group.
  if (grupo.isNull()) return;
  const QString g = kv::texto_valor(grupo).trimmed();
  for (int r = 0; r < TActivosg->registros(); ++r) {
    if (kv::texto_valor(TActivosg->valor(r, "ACGR_ID")).trimmed() != g) continue;
    const QVariant id = TActivosg->valor(r, "ACSG_ID");
    // The key is kept as it came from the table, since tomar_fila writes currentData() straight
    // into ACSG_ID.
    DBLookupComboBox2->addItem(kv::texto_valor(TActivosg->valor(r, "ACSG_NOMBRE")).trimmed(), id);
    if (!subgrupo.isNull() && kv::texto_valor(id).trimmed() == kv::texto_valor(subgrupo).trimmed())
      DBLookupComboBox2->setCurrentIndex(DBLookupComboBox2->count() - 1);
  }
}

// Clearing loses the current choice and leaves the blank item selected, so a caller has to select
// the group again afterwards, as grupo_elegido does.
void VentanaActivo::llenar_grupos() {
  DBLookupComboBox1->clear();
  DBLookupComboBox1->addItem(QString(), QVariant());
  for (int r = 0; r < TActivogr->registros(); ++r)
    DBLookupComboBox1->addItem(kv::texto_valor(TActivogr->valor(r, "ACGR_NOM")).trimmed(),
                               TActivogr->valor(r, "ACGR_ID"));
}

// Selects a group and subgroup and tells the derived window. Index 0, the blank item, stands for a
// null group and also for one that is still missing after the look-ups are read again.
void VentanaActivo::grupo_elegido(const QVariant& grupo, const QVariant& subgrupo) {
  int i = 0;
  if (!grupo.isNull()) {
    i = indice_clave(DBLookupComboBox1, grupo);
    if (i < 0) {
      // A group stored in the group window meanwhile.
      TActivogr->refrescar();
      TActivosg->refrescar();
      llenar_grupos();
      i = std::max(0, indice_clave(DBLookupComboBox1, grupo));
    }
  }
  DBLookupComboBox1->setCurrentIndex(i);
  // The key is taken from the selected item and not from `grupo`: if the group was not found, the
  // subgroup list is emptied too and both lists agree.
  llenar_subgrupos(DBLookupComboBox1->itemData(i), subgrupo);
  // Called last, so an override sees both lists already settled.
  al_cambiar_grupo();
}

// Fills the fields without calling al_cambiar_grupo: showing a stored row is not a change of
// group, and whatever an override does on a change must not run over the stored values.
void VentanaActivo::mostrar_fila() {
  auto& a = *TActivos;
  auto t = [&](const char* campo) { return kv::texto_valor(a.valor(campo)).trimmed(); };
  auto fecha = [&](QDateEdit* d, const char* campo) {
    const QVariant v = a.valor(campo);
    d->setDate(v.isNull() ? kSinFecha : v.toDate());
  };
  DBEdit1->setText(t("ACFJ_COD"));
  DBEdit2->setText(t("ACFJ_DESC"));
  const QVariant grupo = a.valor("ACGR_ID");
  const int i = grupo.isNull() ? 0 : std::max(0, indice_clave(DBLookupComboBox1, grupo));
  DBLookupComboBox1->setCurrentIndex(i);
  llenar_subgrupos(DBLookupComboBox1->itemData(i), a.valor("ACSG_ID"));
  fecha(DBFecing, "ACFJ_FECING");
  fecha(DBFecgar, "ACFJ_FECGAR");
  // Only "S" ticks the box. A NULL shows unticked, and tomar_fila then writes "N" in its place.
  DBUnidades->setChecked(t("ACFJ_UNIDADES") == "S");
  if (DBActivo) DBActivo->setChecked(t("ACFJ_ACTIVO") == "S");
  if (DBDep) DBDep->setChecked(t("ACFJ_DEP") == "S");
  DBVrorig->setText(t("ACFJ_VRORIG"));
  DBMarca->setText(t("ACFJ_MARCA"));
  DBModelo->setText(t("ACFJ_MODELO"));
  DBObs->setPlainText(kv::texto_valor(a.valor("ACFJ_OBS")));
  DBMesdep->setText(t("ACFJ_MESDEP"));
  DBDepniif->setText(t("ACFJ_DEPNIIF"));
  DBRescate->setText(t("ACFJ_RESCATE"));
  // The Latin-1 copy of the column name lives until the end of the full expression, long enough
  // for the call to t().
  for (auto it = cuentas.cbegin(); it != cuentas.cend(); ++it) it.value()->setText(t(it.key().toLatin1().constData()));
}

// Writes every field into the row. A refused date or number throws midway and leaves the row in
// editing with only the first columns set; the next attempt finds it so and writes all columns
// again.
void VentanaActivo::tomar_fila() {
  auto& a = *TActivos;
  if (!a.editando()) a.editar();
  // A field holding only blanks is stored as NULL, not as an empty text.
  auto texto = [](QLineEdit* e) { return e->text().trimmed().isEmpty() ? QVariant() : QVariant(e->text().trimmed()); };
  a.set_valor("ACFJ_COD", texto(DBEdit1));
  a.set_valor("ACFJ_DESC", texto(DBEdit2));
  a.set_valor("ACGR_ID", DBLookupComboBox1->currentData());
  a.set_valor("ACSG_ID", DBLookupComboBox2->currentData());
  a.set_valor("ACFJ_FECING", fecha_de(DBFecing));
  a.set_valor("ACFJ_FECGAR", fecha_de(DBFecgar));
  a.set_valor("ACFJ_UNIDADES", DBUnidades->isChecked() ? "S" : "N");
  // When the boxes do not exist, the columns keep whatever the row already holds.
  if (DBActivo) a.set_valor("ACFJ_ACTIVO", DBActivo->isChecked() ? "S" : "N");
  if (DBDep) a.set_valor("ACFJ_DEP", DBDep->isChecked() ? "S" : "N");
  a.set_valor("ACFJ_VRORIG", numero_de(DBVrorig, "Vr. original", kv::ClaseMonto::Monto, false));
  a.set_valor("ACFJ_MARCA", texto(DBMarca));
  a.set_valor("ACFJ_MODELO", texto(DBModelo));
  a.set_valor("ACFJ_OBS", DBObs->toPlainText().isEmpty() ? QVariant() : QVariant(DBObs->toPlainText()));
  a.set_valor("ACFJ_MESDEP", numero_de(DBMesdep, "Meses depreciación", kv::ClaseMonto::Cantidad, true));
  a.set_valor("ACFJ_DEPNIIF", numero_de(DBDepniif, "Vida útil", kv::ClaseMonto::Cantidad, true));
  a.set_valor("ACFJ_RESCATE",
              numero_de(DBRescate, edicion_ ? "Vr. Rescate" : "Valor Rescate", kv::ClaseMonto::Monto, false));
  for (auto it = cuentas.cbegin(); it != cuentas.cend(); ++it) a.set_valor(it.key(), texto(it.value()));
}

// Returning true consumes the double click, so the line edit does not select a word as well. The
// work runs inside kv::proteger because an exception must not travel through Qt's event delivery.
bool VentanaActivo::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::MouseButtonDblClick)
    for (auto it = cuentas.cbegin(); it != cuentas.cend(); ++it)
      if (o == it.value()) {
        const QString columna = it.key();
        kv::proteger([this, columna] { pedir_cuenta(columna); });
        return true;
      }
  return kv::Ventana::eventFilter(o, e);
}

// The column is noted before the chart opens, since tomar_elecciones needs it to know where the
// account goes.
void VentanaActivo::pedir_cuenta(const QString& columna) {
  cuenta_pedida_ = columna;
  abrir_plan(es_niif(columna));
}

// This does not touch cuenta_pedida_: a caller that skips pedir_cuenta must set it first, or the
// account is meant for the field that asked last.
void VentanaActivo::abrir_plan(bool niif) {
  abrir_eleccion(niif ? "Tfcuentasniif" : "Tfcuentas", [this] { tomar_elecciones(); });
}

void VentanaActivo::FormActivate() { tomar_elecciones(); }

// Runs both as the callback of abrir_eleccion and from FormActivate. Each choice is copied and
// cleared before it is used, so whichever call comes first applies it and the other finds nothing.
void VentanaActivo::tomar_elecciones() {
  if (!fdmcnt->grupo_elegido.isEmpty()) {
    const QString grupo = fdmcnt->grupo_elegido, subgrupo = fdmcnt->subgrupo_elegido;
    fdmcnt->grupo_elegido.clear();
    fdmcnt->subgrupo_elegido.clear();
    // The choice is dropped when no asset row is loaded, for there is nothing to put it in.
    if (TActivos->activo() && !TActivos->vacio()) grupo_elegido(grupo.toInt(), subgrupo.toInt());
  }
  if (!fdmcnt->cuenta_elegida.isEmpty()) {
    const QString cuenta = fdmcnt->cuenta_elegida;
    fdmcnt->cuenta_elegida.clear();
    fdmcnt->eleccion_niif = false;
    // Only the field that asked, and only while its book's tab shows.
    if (QLineEdit* e = cuentas.value(cuenta_pedida_)) {
      // If the user has moved to the other tab meanwhile, the account is discarded, not kept for
      // later, because it was cleared above. Before any request the map gives a null field and the
      // same happens.
      QWidget* pagina = es_niif(cuenta_pedida_) ? TabSheet2 : TabSheet1;
      if (PageControl1->currentWidget() == pagina) e->setText(cuenta);
    }
  }
}

void VentanaActivo::SBGrabarClick() {
  // With no row there is nothing to store, and tomar_fila would have no record to edit.
  if (!TActivos->activo() || TActivos->vacio()) {
    cerrar();
    return;
  }
  tomar_fila();
  // A refusal was told and throws: the window stays open with what was typed.
  fdmcnt->grabe_activo(*TActivos);
  cerrar();
}

// An edit can still be open here, as tomar_fila starts one even when the store is then refused. It
// is cancelled before the pending changes are discarded and the datasets closed.
void VentanaActivo::FormClose() {
  if (TActivos->activo()) {
    if (TActivos->editando()) TActivos->cancelar();
    TActivos->descartar_cambios();
  }
  for (auto* ds : {TActivos, TActivogr, TActivosg}) ds->cerrar();
}
