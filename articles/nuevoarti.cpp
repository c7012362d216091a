/*
 * Runs the window for creating articles, in which one dataset row, CArticulo, is shared by the
 * bound controls, the numbering and the save. The constructor builds and binds the controls;
 * FormCreate then reads the configuration, opens the dataset and calls nuevo, which adds the first
 * blank row. Edits come back through campo_cambiado, which rejects codes already in use, keeps
 * group and subgroup consistent and triggers the numbering. Saving goes through grabe_articulo,
 * which records the code in ultimo_; F2 then starts another row, while the other windows of the
 * article are opened by satelite on the saved one. Those windows and the article search hand
 * results back through fields of fdm, which FormActivate picks up and clears.
 */
#include "articles/nuevoarti.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "articles/listas_articulo.h"
#include "articles/paneles_articulo.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "platform/dialogos.h"
#include "ui/construir.h"
#include "ui/enlace.h"

using namespace kv::ui;

namespace {

const char* const kDenegadoNuevoarti = "Acceso no permitido. comuníquese con el administrador del sistema.";
// Serves both as the module of configuration entries and as the module of access tests, so
// changing the text affects both.
const char* const kInventario = "INVENTARIO";
const char* const kArticulos = "ARTICULOS";

}  // namespace

// The new article: one article after another, each with the defaults of the company and, when it is configured, a code
// numbered automatically from its group, subgroup or brand. F2 saves it, sends it on to the other companies of the
// group (and the warehouse service or the shop) and starts the next blank article; the packagings, bar codes, prices
// and other windows of the article first save it and, on coming back, the article is reloaded for further editing.
TFNuevoarti::TFNuevoarti(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("FNuevoarti");
  setWindowTitle("Nuevo artículo");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(1100, 520, 130, 140);
  resize(1100, 520);

  CArticulo = new kv::ClientDataSet("CArticulo", this);
  CArticulo->set_conexion(&fdm->Ketrova);
  CArticulo->set_origen("QArticulo");
  CArticulo->set_sql("SELECT * FROM ARTICULO WHERE ARTI_COD = ?");
  // ARTI_COD is the key for updates as well as the only parameter of the query, so one value finds
  // the row and writes it back.
  CArticulo->set_tabla_actualizacion("ARTICULO", {"ARTI_COD"});
  // The defaults hang on the dataset event, so nuevo only has to add a row and does not set them
  // itself.
  CArticulo->al_nuevo_registro = [this](kv::ClientDataSet& ds) { defectos(ds); };
  listas = new ListasArticulo(this);
  PSucursal = new PanelSucursales(this);
  PSucursal->al_cerrar = [this] { EDes->setFocus(); };
  enlaces = new kv::Enlaces(CArticulo, this);

  auto monto = [](int ancho) { return Opciones{.ancho = ancho, .monto = true}; };
  // The calls below receive the member pointers (ECodigo, EDes and so on), which have no value
  // until then. Everything that binds, connects or hides a control must therefore stay after this
  // statement.
  construir(
      this,
      columna(
          {
              fila({
                  formulario(
                      {
                          {"Código:", campo(ECodigo, "ECodigo", {.ancho = 130, .largo = 15})},
                          {"Descripción:", campo(EDes, "EDes", {.largo = 300})},
                          {"Unidad ppal.:", campo(EUnidad, "EUnidad", {.ancho = 80, .largo = 8})},
                          {"Desc.Corta:", campo(EDescorta, "EDescorta", {.largo = 30})},
                          {"Grupo:", fila({lista(CBGrupo, "CBGrupo").estirar(1),
                                           boton(BGrupo, "BGrupo", "...", {.junto_campo = true})})},
                          {"Subgrupo:", lista(CBSubgrupo, "CBSubgrupo")},
                          {"Marca:", fila({lista(CBMarca, "CBMarca").estirar(1),
                                           boton(BMarca, "BMarca", "...", {.junto_campo = true})})},
                          {"Fabricante:", fila({lista(CBFabricante, "CBFabricante").estirar(1),
                                                boton(BFabricante, "BFabricante", "...", {.junto_campo = true})})},
                          {"I.V.A.:",
                           fila({lista(CBIva, "CBIva").estirar(1), boton(BIva, "BIva", "...", {.junto_campo = true})})},
                          {"Estado:", lista(CBEstado, "CBEstado")},
                          {"Control de existencias:", lista(CBExist, "CBExist")},
                          {"Cód. INVIMA:", campo(EInvima, "EInvima", {.largo = 30})},
                          {"Vence:", campo(EInvimav, "EInvimav", {.ancho = 100})},
                          {"Cód. C.U.M.:", campo(ECum, "ECum", {.largo = 30})},
                          {"Cód. I.U.M.:", campo(EIum, "EIum", {.largo = 30})},
                      })
                      .estirar(3),
                  formulario({
                                 {"I.N.C.:", campo(EInalc, "EInalc", monto(110))},
                                 {"Fomento(%):", campo(EFomento, "EFomento", monto(110))},
                                 {"Estampilla:", campo(EConsumo, "EConsumo", monto(110))},
                                 {"Arancel (%):", campo(EPorcaran, "EPorcaran", monto(110))},
                                 {"Posición:", campo(EPosarancel, "EPosarancel", {.ancho = 130, .largo = 15})},
                                 {"Imp.Ultraproc.(%):", campo(EImpup, "EImpup", monto(110))},
                                 {"Imp.Beb.Azuc:", campo(EImpba, "EImpba", monto(110))},
                                 {"%:", campo(EMermapor, "EMermapor", monto(110))},
                                 {"Valor bono:", campo(EValorbono, "EValorbono", monto(110))},
                                 {"Envase:", campo(EEnvase, "EEnvase", {.ancho = 130, .largo = 15})},
                             })
                      .estirar(2),
                  columna({
                              casilla(ckDesvar, "ckDesvar", "Descripción variable:"),
                              casilla(ckResuni, "ckResuni", "Resaltar"),
                              casilla(ckUnipvta, "ckUnipvta", "Vender en unidad Ppal"),
                              casilla(ckIsvta, "ckIsvta", "Calc.Venta"),
                              casilla(ckTercero, "ckTercero", "ingreso terceros"),
                              casilla(ckImplabf, "ckImplabf", "Imprimir label en factura"),
                              casilla(ckMermaent, "ckMermaent", "Merma almacenamiento"),
                              casilla(ckBono, "ckBono", "Generar bono pago"),
                              panel("GNivel",
                                    columna({etiqueta("Niveles de stock", {.negrita = true}),
                                             formulario({
                                                 {"Máximo:", fila({campo(EMax, "EMax", monto(90)),
                                                                   casilla(ckMaxdias, "ckMaxdias", "Máx. Dias")})},
                                                 {"Mínimo:", fila({campo(EMin, "EMin", monto(90)),
                                                                   casilla(ckMindias, "ckMindias", "Min. Dias")})},
                                                 {"Días disponibilidad:", campo(EDias, "EDias", {.ancho = 60})},
                                                 {"Días análisis:", campo(EDianalis, "EDianalis", {.ancho = 60})},
                                                 {"Nivel Inspección:",
                                                  fila({lista(CBNivins, "CBNivins", {.ancho = 60}),
                                                        boton(BNivins, "BNivins", "...", {.junto_campo = true}),
                                                        estirar()})},
                                             })})),
                              estirar(),
                          })
                      .estirar(2),
              }),
              panel(PUrl, "PUrl",
                    fila({etiqueta("URL artículo"), campo(EUrl, "EUrl", {.largo = 300}).estirar(1),
                          boton(BUrlCerrar, "BUrlCerrar", "X")})),
              etiqueta(PActualiza, "PActualiza", QString(), {.oculto = true, .negrita = true}),
              estirar(),
              panel("Panel2",
                    fila({boton(SBGrabar, "SBGrabar", "F2: Grabar"), boton(SBUnidades, "SBUnidades", "F6:Unidades"),
                          boton(SBBarras, "SBBarras", "F7:Cod.Barras"), boton(SBPrecios, "SBPrecios", "F9:Precios"),
                          boton(SBAdicional, "SBAdicional", "F3:Adicional"),
                          boton(SBContabil, "SBContabil", "F11:Contabil"),
                          boton(SBEnsamble, "SBEnsamble", "F12:Ensamble"), boton(SBUrl, "SBUrl", "URL"),
                          boton(SBSucursal, "SBSucursal", "S+F6:Sucursal"), estirar(),
                          boton(SBSalir, "SBSalir", "Esc:Salir")})),
          },
          4));
  // The URL row starts hidden; the URL button shows it, and its X button or Esc hides it again.
  PUrl->hide();

  // One row of the table below: the control, the field it edits and the title for that field. A
  // new text field of the window needs its row here to be both bound and titled.
  struct Texto {
    QLineEdit* e;
    const char* campo;
    const char* titulo;
  };
  QMap<QString, QString> titulos;
  for (const Texto& t : {Texto{ECodigo, "ARTI_COD", "Código"},
                         {EDes, "ARTI_DES", "Descripción"},
                         {EUnidad, "ARTI_UNIDAD", "Unidad ppal."},
                         {EDescorta, "ARTI_DESCORTA", "Desc.Corta"},
                         {EInalc, "ARTI_INALC", "I.N.C."},
                         {EFomento, "ARTI_FOMENTO", "Fomento(%)"},
                         {EConsumo, "ARTI_CONSUMO", "Estampilla"},
                         {EPorcaran, "ARTI_PORCARAN", "Arancel (%)"},
                         {EPosarancel, "ARTI_POSARANCEL", "Posición"},
                         {EImpup, "ARTI_IMPUP", "Imp.Ultraproc.(%)"},
                         {EImpba, "ARTI_IMPBA", "Imp.Beb.Azuc"},
                         {EMermapor, "ARTI_MERMAPOR", "%"},
                         {EValorbono, "ARTI_VALORBONO", "Valor bono"},
                         {EEnvase, "ARTI_ENVASE", "Envase"},
                         {EInvima, "ARTI_INVIMA", "Cód. INVIMA"},
                         {EInvimav, "ARTI_INVIMAV", "Vence"},
                         {ECum, "ARTI_CUM", "Cód. C.U.M."},
                         {EIum, "ARTI_IUM", "Cód. I.U.M."},
                         {EMax, "ARTI_MAX", "Máximo"},
                         {EMin, "ARTI_MIN", "Mínimo"},
                         {EDias, "ARTI_DIAS", "Días disponibilidad"},
                         {EDianalis, "ARTI_DIANALIS", "Días análisis"},
                         {EUrl, "ARTI_URL", "URL artículo"}}) {
    enlaces->campo(t.e, t.campo);
    titulos[t.campo] = t.titulo;
  }
  for (auto [c, campo] : std::initializer_list<std::pair<QCheckBox*, const char*>>{{ckDesvar, "ARTI_DESVAR"},
                                                                                   {ckResuni, "ARTI_RESUNI"},
                                                                                   {ckUnipvta, "ARTI_UNIPVTA"},
                                                                                   {ckIsvta, "ARTI_ISVTA"},
                                                                                   {ckTercero, "ARTI_TERCERO"},
                                                                                   {ckImplabf, "ARTI_IMPLABF"},
                                                                                   {ckMermaent, "ARTI_MERMAENT"},
                                                                                   {ckMaxdias, "ARTI_MAXDIAS"},
                                                                                   {ckMindias, "ARTI_MINDIAS"}})
    enlaces->casilla(c, campo);
  // ckBono is left out of the bindings above, so it has no field of its own: nuevo resets it by
  // hand and BonoClick reacts to it.
  listas->enlazar(enlaces, CBGrupo, CBSubgrupo, CBMarca, CBFabricante, CBIva, true);
  enlaces->lista(CBEstado, "ESAR_COD", estados_articulo(false));
  enlaces->lista(CBExist, "ARTI_EXIST", controles_existencia());
  enlaces->lista(CBNivins, "ARTI_NIVINS", niveles_inspeccion());
  // The map is captured by value because the local one ends with the constructor, while this runs
  // after later openings too: the dataset is closed and opened again by every F2 save and every
  // reload.
  CArticulo->despues_abrir = [titulos](kv::ClientDataSet& ds) {
    for (auto it = titulos.cbegin(); it != titulos.cend(); ++it) ds.campo(it.key()).titulo = it.value();
  };
  // Entry point of the rules between fields: the name of the changed field arrives here and
  // campo_cambiado decides what else must follow.
  enlaces->al_cambiar = [this](const QString& campo) { campo_cambiado(campo); };

  // While the branches panel is shown, F2 and Esc are its own.
  teclas->agregar(Qt::Key_F2, [this] { PSucursal->isVisible() ? void(PSucursal->grabar()) : SBGrabarClick(); });
  teclas->agregar(Qt::Key_F6, Qt::ShiftModifier, [this] { SBSucursalClick(); });
  // The keys and the buttons further down lead to the same methods, so an access test or a save
  // placed in the method covers both ways in.
  teclas->agregar(Qt::Key_F6, [this] { satelite("Tfunidadarticulo"); });
  teclas->agregar(Qt::Key_F7, [this] { satelite("Tfcodigosbarrart"); });
  teclas->agregar(Qt::Key_F9, [this] { SBPreciosClick(); });
  teclas->agregar(Qt::Key_F3, [this] { satelite("Tfdatosadicart"); });
  teclas->agregar(Qt::Key_F11, [this] { SBContabilClick(); });
  teclas->agregar(Qt::Key_F12, [this] { SBEnsambleClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { Escape(); });
  kv::al_pulsar(SBGrabar, [this] { SBGrabarClick(); });
  kv::al_pulsar(SBUnidades, [this] { satelite("Tfunidadarticulo"); });
  kv::al_pulsar(SBBarras, [this] { satelite("Tfcodigosbarrart"); });
  kv::al_pulsar(SBPrecios, [this] { SBPreciosClick(); });
  kv::al_pulsar(SBAdicional, [this] { satelite("Tfdatosadicart"); });
  kv::al_pulsar(SBContabil, [this] { SBContabilClick(); });
  kv::al_pulsar(SBEnsamble, [this] { SBEnsambleClick(); });
  kv::al_pulsar(SBSucursal, [this] { SBSucursalClick(); });
  kv::al_pulsar(SBUrl, [this] {
    PUrl->show();
    EUrl->setFocus(Qt::OtherFocusReason);
  });
  kv::al_pulsar(BUrlCerrar, [this] { PUrl->hide(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
  // The catalogues test what the article editor tests for the same windows.
  kv::al_pulsar(BGrupo, [this] {
    // A refusal in acceso also closes this window, so nothing may be done with the article after a
    // false result.
    if (acceso(kInventario, 130)) abrir_hija("TFGrupinve");
  });
  kv::al_pulsar(BMarca, [this] {
    if (acceso(kInventario, 131)) abrir_hija("TFMarcas");
  });
  kv::al_pulsar(BFabricante, [this] {
    if (acceso(kInventario, 131)) abrir_hija("Tffabricante");
  });
  kv::al_pulsar(BIva, [this] {
    // modulo_ is still empty while the constructor runs; it is read through this at the click,
    // after FormCreate has filled it.
    if (acceso(modulo_, 0)) abrir_hija("Tftarifiva");
  });
  kv::al_pulsar(BNivins, [this] { abrir_hija("Tfnivelinsp"); });
  // Uses clicked, which Qt emits for the user's action and not for setChecked, so the reset in
  // nuevo does not run BonoClick.
  connect(ckBono, &QCheckBox::clicked, this, [this](bool marcada) { kv::proteger([=, this] { BonoClick(marcada); }); });
  // QLineEdit has no double-click signal, so eventFilter catches it to open the article search.
  EEnvase->installEventFilter(this);
}

// Must run once after the constructor and before any editing. The order matters at the end:
// configuration, lists and dataset have to be ready before nuevo adds a row, because the defaults,
// the numbering and the subgroup list depend on them.
void TFNuevoarti::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(findChild<QFrame*>("Panel2"));
  modulo_ = TfdmArt::modulo_acceso();
  auto conf = [](const char* m, const char* c, const char* p) { return fdm->configuracion(m, c, p).trimmed(); };
  // The mode is compared as upper-case text. "NO" means typed codes, "SI" a number given as soon
  // as the row is added, and GRUPO, SUBGRUPO, MARCA or GRUPO-MARCA a number given when that
  // classification is chosen. An empty setting counts as "NO".
  modo_ = conf(kInventario, kArticulos, "CODIFICAR CON NUMERACION CONSECUTIVA").toUpper();
  if (modo_.isEmpty()) modo_ = "NO";
  // toInt gives 0 when the setting is empty or not a number, so codigo_automatico can receive 0
  // digits.
  digitos_ = conf(kInventario, kArticulos, "NUMERO DE CARACTERES DEL CODIGO CONSECUTIVO AUTOMATICO").toInt();
  // Outside mode "NO" the code cannot be typed and Tab skips it. campo_cambiado later reads this
  // focus policy to know whether the user can correct a code.
  ECodigo->setReadOnly(modo_ != "NO");
  ECodigo->setFocusPolicy(modo_ != "NO" ? Qt::NoFocus : Qt::StrongFocus);
  const bool envase =
      conf(kInventario, kArticulos, "CONTROLAR INVENTARIO DE ENVASES ASOCIADOS A ARTICULOS DEL INVENTARIO") == "SI";
  // These rows depend on the configuration only for display: the fields stay bound, and defectos
  // fills ARTI_VALORBONO even when its row is hidden.
  fila_visible(EEnvase, envase);
  const bool bono =
      conf("FACTURACION", kArticulos, "PERMITIR GENERAR BONOS DE PAGO AL FACTURAR ARTICULOS SELECCIONADOS") == "SI";
  fila_visible(EValorbono, bono);
  ckBono->setVisible(bono);
  const bool invima = conf(kInventario, kArticulos, "PREGUNTAR CODIGO INVIMA PARA CADA ARTICULO") == "SI";
  fila_visible(EInvima, invima);
  fila_visible(EInvimav, invima);
  // Kept as raw text in fdm; nuevo compares it with exactly "SI" for each article.
  fdm->permitir_articulo_sin_cuentas = conf(kInventario, kArticulos, "PERMITIR CREAR ARTICULOS SIN CUENTAS CONTABLES");
  listas->abrir();
  // The dataset is opened with the code "0" just to have it active, so that nuevo can add its row
  // to it.
  CArticulo->set_parametros({"0"});
  CArticulo->abrir();
  // The save works on this same dataset through nuevo_, not on a copy of the values, so the row
  // must be complete in CArticulo before grabe_articulo_nuevo is called. Mode and digits are
  // copied once here and would not follow a later change of modo_ or digitos_.
  nuevo_.articulo = CArticulo;
  nuevo_.modo = modo_;
  nuevo_.digitos = digitos_;
  // Lets the save show its progress in this window; the captured this is valid as long as nuevo_
  // is, since nuevo_ is a member.
  nuevo_.aviso = [this](const QString& t) { aviso(t); };
  nuevo();
}

// Fills a freshly added row from fixed values and the configuration. It runs from the dataset's
// new-record event, before nuevo sets an automatic code, so it must not count on ARTI_COD having a
// value.
void TFNuevoarti::defectos(kv::ClientDataSet& ds) {
  auto conf = [](const char* m, const char* c, const char* p) { return fdm->configuracion(m, c, p).trimmed(); };
  ds.set_valor("ARTI_DESVAR", "S");
  ds.set_valor("ARTI_TIPO", "A");
  // A control the configuration does not name is the table's own default (by warehouse).
  QString existencias = conf(kInventario, kArticulos, "CONTROL DE EXISTENCIAS POR ARTICULO PREDETERMINADO").left(1);
  // Only the first letter of the setting is stored: a text "BODEGA" gives "B", the same value an
  // empty setting ends up with.
  ds.set_valor("ARTI_EXIST", existencias.isEmpty() ? QString("B") : existencias);
  // Anything other than exactly "SI", an empty setting included, gives "N"; the next two fields
  // follow the same rule.
  ds.set_valor("ARTI_MAXDIAS", conf(kInventario, "EXISTENCIAS", "MAXIMO INVENTARIO EN DIAS") == "SI" ? "S" : "N");
  ds.set_valor("ARTI_MINDIAS", conf(kInventario, "EXISTENCIAS", "MINIMO INVENTARIO EN DIAS") == "SI" ? "S" : "N");
  ds.set_valor("ARTI_EVEXIS", conf("FACTURACION", "PEDIDOS", "AGRUPAR PEDIDOS POR EVENTO") == "SI" ? "S" : "N");
  ds.set_valor("ESAR_COD", "A");
  ds.set_valor("TAIV_COD", 0);
  for (const char* c : {"ARTI_MERMAENT", "ARTI_IMPLABF", "ARTI_TERCERO", "ARTI_ISVTA"}) ds.set_valor(c, "N");
  ds.set_valor("ARTI_UNIPVTA", "S");
  // Amounts and measures start at 0 rather than null. BonoClick accepts both, so a bonus of 0
  // still counts as not filled in.
  for (const char* c : {"ARTI_FOMENTO", "ARTI_MAX", "ARTI_MIN", "ARTI_DIAS", "ARTI_PRECIO", "ARTI_CONSUMO",
                        "ARTI_VALORBONO", "ARTI_LARGO", "ARTI_ANCHO", "ARTI_ALTO", "ARTI_PESO"})
    ds.set_valor(c, 0);
  ds.set_valor("ARTI_FECHA", fdm->hoy());
  defectos_tabla_articulo(ds);
}

// Starts a blank article. CArticulo must already be open; FormCreate and SBGrabarClick open it
// just before calling this.
void TFNuevoarti::nuevo() {
  // Every new article meets the accounts rule again (an article given its accounts does not excuse the next).
  fdm->cuentas_articulo_listas = fdm->permitir_articulo_sin_cuentas == "SI";
  // Marks the coming save as the first one of this article; the flag travels inside nuevo_ and has
  // to be set again for each blank row.
  nuevo_.primera = true;
  CArticulo->agregar();
  // Only plain consecutive numbering can give a code now. The modes by group, subgroup or brand
  // wait for codigo_clasificacion, since nothing has been chosen yet.
  if (modo_ == "SI") {
    CArticulo->set_valor("ARTI_COD", fdmArt->codigo_automatico(modo_, digitos_, {}, {}, {}));
  }
  // No group is chosen on a blank row, so the subgroups of the previous article must not remain on
  // offer.
  listas->mostrar_subgrupos({});
  ckBono->setChecked(false);
  enlaces->mostrar();
  (modo_ == "NO" ? ECodigo : EDes)->setFocus(Qt::OtherFocusReason);
}

// Runs on activation of the window and also as the callback of the article search. Each message in
// fdm is cleared when taken, so a second call for the same return finds nothing to do.
void TFNuevoarti::FormActivate() {
  // Without an open dataset, as before FormCreate or after FormClose, there is no row to reload or
  // change.
  if (!CArticulo->activo()) return;
  listas->abrir();
  if (fdm->recargar_nuevo_articulo && !ultimo_.isEmpty()) {
    // Back from a satellite: the saved article, for further editing (its next save replicates by update).
    fdm->recargar_nuevo_articulo = false;
    recargar();
  }
  // A code left here is the article picked in the search, and it becomes the container of the
  // current article. It is copied and cleared before use, so it cannot be applied again to the
  // next article.
  if (!fdm->codigo_articulo.isEmpty()) {
    const QString envase = fdm->codigo_articulo.trimmed();
    fdm->codigo_articulo.clear();
    if (!CArticulo->vacio()) {
      CArticulo->editar();
      CArticulo->set_valor("ARTI_ENVASE", envase);
      enlaces->mostrar();
    }
  }
}

// Replaces the current row with the stored one of ultimo_; whatever was not saved is lost, so
// callers save first. The reopened row is no longer an inserted one, which stops
// codigo_clasificacion from numbering it again.
void TFNuevoarti::recargar() {
  CArticulo->cerrar();
  CArticulo->set_parametros({ultimo_});
  CArticulo->abrir();
  if (!CArticulo->vacio()) CArticulo->editar();
  // The subgroup list has to hold the entries of this group before mostrar selects the stored
  // subgroup in it.
  listas->mostrar_subgrupos(CArticulo->texto("GRUP_COD").trimmed());
  enlaces->mostrar();
}

// ultimo_ is valid for the panel only because grabe_articulo has just set it; on a failed save
// neither the reload nor the panel happens.
void TFNuevoarti::SBSucursalClick() {
  if (!grabe_articulo()) return;
  recargar();
  PSucursal->abrir(ultimo_);
}

void TFNuevoarti::aviso(const QString& texto) {
  PActualiza->setText(texto);
  PActualiza->setVisible(!texto.isEmpty());
  // Painted at once, because a save running in this same thread would hold back an ordinary update
  // until it had ended.
  PActualiza->repaint();
}

// The single way to save in this window. On failure it returns false with the row still there to
// correct and ultimo_ unchanged; on success ultimo_ holds the code that recargar, the satellites
// and the sending work with.
bool TFNuevoarti::grabe_articulo() {
  // F2 can be pressed while a field still has the focus, so the contents of the controls are
  // passed to the row before it is saved.
  enlaces->escribir();
  if (!fdmArt->grabe_articulo_nuevo(nuevo_)) {
    enlaces->mostrar();
    return false;
  }
  aviso({});
  // Taken from the row after the save, not from ECodigo, so it is the code the dataset ended up
  // with.
  ultimo_ = CArticulo->texto("ARTI_COD").trimmed();
  enlaces->mostrar();
  return true;
}

// The accounts test comes before the save, so a refusal leaves the row untouched on screen. The
// satellites and the branches save without this test.
void TFNuevoarti::SBGrabarClick() {
  if (!fdm->cuentas_articulo_listas) {
    kv::mostrar("Debe indicar las cuentas contables del articulo");
    return;
  }
  if (!grabe_articulo()) return;
  // The article is already stored at this point, and the sending works from its code alone. It
  // must come before nuevo, though ultimo_ itself survives until the next save.
  fdm->protegido([this] { fdmArt->envie_articulo_nuevo(ultimo_); });
  CArticulo->cerrar();
  CArticulo->set_parametros({"0"});
  CArticulo->abrir();
  nuevo();
}

// The article is saved first because the window works on a stored code, passed in
// codigo_articulo_adic. The reload flag is set only after a good save: set earlier, a failed save
// would let the next activation replace the unsaved row with the article saved before it.
bool TFNuevoarti::satelite(const QString& clase) {
  if (!grabe_articulo()) return false;
  fdm->recargar_nuevo_articulo = true;
  fdm->codigo_articulo_adic = ultimo_;
  abrir_hija(clase);
  return true;
}

// Users without the access right still get in when the configuration grants read-only entry.
// Unlike acceso, a refusal here leaves the window open with the article in it.
void TFNuevoarti::SBPreciosClick() {
  // The same test as the article editor's prices.
  if (!fdm->valide_acceso(modulo_, 3) &&
      fdm->configuracion("FACTURACION", kArticulos,
                         "PERMITIR ENTRAR A LA OPCION DE PRECIOS EN MODO DE SOLO LECTURA A USUARIOS SIN ACCESO") !=
          "SI") {
    kv::mostrar("Acceso no permitido. Contacte al administrador del sistema.");
    return;
  }
  satelite("Tfpreciosart");
}

void TFNuevoarti::SBContabilClick() {
  // Group and tax rate are handed over through fdm and must be there before satelite opens the
  // window.
  fdm->grupo_articulo = CArticulo->texto("GRUP_COD").trimmed();
  fdm->tarifa_iva_articulo = CArticulo->texto("TAIV_COD").trimmed();
  satelite("Tfcontabilart");
}

void TFNuevoarti::SBEnsambleClick() {
  if (acceso(kInventario, 53)) satelite("Tfarticulosprod");
}

// Returns true when the option is granted. Otherwise it shows the message and closes this window,
// and FormClose drops the unsaved article, so callers must stop on false.
bool TFNuevoarti::acceso(const QString& modulo, int opcion) {
  if (fdm->valide_acceso(modulo, opcion)) return true;
  kv::mostrar(kDenegadoNuevoarti);
  cerrar();
  return false;
}

// Esc peels off one layer at a time: first the branches panel, then the URL row, and only with
// both hidden the window itself. The exit button goes straight to closing.
void TFNuevoarti::Escape() {
  if (PSucursal->isVisible()) {
    PSucursal->salir();
    return;
  }
  if (PUrl->isVisible()) {
    PUrl->hide();
    return;
  }
  cerrar();
}

void TFNuevoarti::FormClose() {
  // Pending changes go without a question.
  PSucursal->salir();
  // The row in edit is cancelled first and the remaining changes discarded next, so closing the
  // dataset finds nothing pending. The test also covers a window closed before its dataset was
  // opened.
  if (CArticulo->activo()) {
    CArticulo->cancelar();
    CArticulo->descartar_cambios();
    CArticulo->cerrar();
  }
}

// Asks for a new code when the changed field takes part in the numbering mode. With GRUPO-MARCA, a
// change of MARC_COD or GRUP_COD counts and one of SUBG_COD does not; with "NO" or "SI" nothing
// counts.
void TFNuevoarti::codigo_clasificacion(const char* cambiado) {
  const QString m = modo_;
  const bool toca = (m == "GRUPO" && QString(cambiado) == "GRUP_COD") ||
                    (m == "SUBGRUPO" && (QString(cambiado) == "SUBG_COD" || QString(cambiado) == "GRUP_COD")) ||
                    (m == "MARCA" && QString(cambiado) == "MARC_COD") ||
                    (m == "GRUPO-MARCA" && (QString(cambiado) == "MARC_COD" || QString(cambiado) == "GRUP_COD"));
  // Only a new row is numbered: a saved article keeps its code.
  if (!toca || !CArticulo->insertada()) return;
  QString c = fdmArt->codigo_automatico(m, digitos_, CArticulo->texto("GRUP_COD"), CArticulo->texto("SUBG_COD"),
                                        CArticulo->texto("MARC_COD"));
  // An empty answer means no code could be formed, and the row keeps the one it had.
  if (c.isEmpty()) return;
  CArticulo->set_valor("ARTI_COD", c);
  // Sends the generated code through the same duplicate test as a typed one and shows it. That
  // branch never calls back here, so there is no loop.
  campo_cambiado("ARTI_COD");
}

// Applies what follows from one changed field; a field not named here needs nothing more. The
// branches that change other values end by showing them again, because the controls do not belong
// to the field just edited.
void TFNuevoarti::campo_cambiado(const QString& campo) {
  if (campo == "ARTI_COD") {
    const QString c = CArticulo->texto("ARTI_COD").trimmed();
    QString des;
    // A description that comes back filled means the code is already taken; an empty code is not
    // looked up.
    if (!c.isEmpty()) fdmArt->desc_articulo(c, des);
    if (!des.isEmpty()) {
      kv::mostrar("El código ya está asignado al artículo:" + des.trimmed());
      CArticulo->set_valor("ARTI_COD", QVariant());
      // The code is typed again where it goes: the keys that were on their way to "Descripción" come back.
      if (ECodigo->focusPolicy() != Qt::NoFocus) {
        QPointer<QLineEdit> codigo(ECodigo);
        auto volver = [codigo] {
          if (codigo && codigo->isVisible()) codigo->setFocus(Qt::OtherFocusReason);
        };
        // The focus is set now and once more when the event loop runs again, since the move to the
        // next field may still be under way. The QPointer covers the control being destroyed in
        // between.
        volver();
        QTimer::singleShot(0, ECodigo, volver);
      }
    }
    enlaces->mostrar();
  } else if (campo == "GRUP_COD") {
    const QString grupo = CArticulo->texto("GRUP_COD").trimmed();
    const QString sub = CArticulo->texto("SUBG_COD").trimmed();
    bool esta = false;
    // Tells whether the current subgroup belongs to the new group. Null entries are skipped, as
    // they would match an empty subgroup. With subgroups 01 and 02 in the group, a current 05 is
    // not found and is set to null.
    for (const auto& [v, t] : listas->subgrupos(grupo)) esta = esta || (!v.isNull() && v.toString() == sub);
    if (!esta) CArticulo->set_valor("SUBG_COD", QVariant());
    listas->mostrar_subgrupos(grupo);
    // Comes after the subgroup has been corrected, so the numbering never combines the new group
    // with a subgroup of the old one.
    codigo_clasificacion("GRUP_COD");
  } else if (campo == "SUBG_COD" || campo == "MARC_COD") {
    codigo_clasificacion(campo == "SUBG_COD" ? "SUBG_COD" : "MARC_COD");
  } else if (campo == "ARTI_ENVASE") {
    const QString envase = CArticulo->texto("ARTI_ENVASE").trimmed();
    if (envase.isEmpty()) return;
    // A text beginning with "?" asks for the search instead of naming an article. The field is
    // emptied first so that the mark is not saved if nothing is chosen; a choice returns through
    // FormActivate.
    if (envase.startsWith('?')) {
      CArticulo->set_valor("ARTI_ENVASE", QVariant());
      enlaces->mostrar();
      abrir_eleccion("TFBuscarti", [this] { FormActivate(); });
    } else if (!fdmArt->existe_articulo(envase)) {
      kv::mostrar("No se eonctró el articulo " + envase);
      CArticulo->set_valor("ARTI_ENVASE", QVariant());
      enlaces->mostrar();
    }
  }
}

// Proposes the configured bonus value when the box is ticked. Unticking changes nothing, and an
// amount already entered is kept: 5000 stays, while null or 0 is replaced.
void TFNuevoarti::BonoClick(bool marcada) {
  if (!marcada || !CArticulo->activo() || CArticulo->vacio()) return;
  if (!CArticulo->es_nulo("ARTI_VALORBONO") && !CArticulo->decimal("ARTI_VALORBONO").esCero()) return;
  auto valor = kv::Decimal::parse(
      fdm->configuracion("FACTURACION", kArticulos, "VALOR PREDETERMINADO DEL BONO DE PAGO FACTURADO").trimmed());
  CArticulo->editar();
  // A setting that cannot be read as a number gives a default Decimal instead of stopping the
  // user.
  CArticulo->set_valor("ARTI_VALORBONO", QVariant::fromValue(valor ? *valor : kv::Decimal()));
  enlaces->mostrar();
}

bool TFNuevoarti::eventFilter(QObject* o, QEvent* e) {
  if (o == EEnvase && e->type() == QEvent::MouseButtonDblClick) {
    kv::proteger([this] { abrir_eleccion("TFBuscarti", [this] { FormActivate(); }); });
    // The double click is consumed, so the edit does not also select a word while the search
    // opens; other events go on to the base class.
    return true;
  }
  return kv::Ventana::eventFilter(o, e);
}
