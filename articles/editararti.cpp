/*
 * Keeps one ARTICULO row open in CArticulo and in edit mode, lets bound controls write into it,
 * and hands it to fdmArt to be saved. A typed code, a step to a neighbour and a quick search all
 * end in abrir_articulo, which reopens the dataset and has inicio_edicion note the starting values
 * that grabar passes on later. The flags listo_ and ocupado_ stop focus and activation events from
 * reloading the row in the middle of a load or a save. Other windows get the article through
 * fields of the shared fdm, set just before they open. When the editor is activated again,
 * FormActivate rereads the row unless edits are pending.
 */
#include "articles/editararti.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

#include "articles/listas_articulo.h"
#include "articles/paneles_articulo.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "platform/dialogos.h"
#include "ui/construir.h"
#include "ui/enlace.h"
#include "ui/grilla_edicion.h"

using namespace kv::ui;

namespace {

const char* const kDenegadoEditararti = "Acceso no permitido. comuníquese con el administrador del sistema.";
const char* const kPerdera = "Si sale ahora perderá los datos no grabados, continuar?";

// Two nulls are equal, and a null differs from any value, even from an empty text. Two values are
// compared by their text, so a difference of type alone does not count as a change.
bool iguales(const QVariant& a, const QVariant& b) {
  if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
  return kv::texto_valor(a) == kv::texto_valor(b);
}

}  // namespace

// The article editor: one article of the master, its description, units, classification, taxes, stock control and
// levels, sales flags and medication sheet. F2 saves it and sends it on (shop, the other companies of the group,
// warehouse service); F4 and F5 save and step to the article before or after in the order of the last search; from its
// keys the packagings, bar codes, prices, accounts and other windows of the article open.
TFEditararti::TFEditararti(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("FEditararti");
  setWindowTitle("Consultar/Modificar artículo");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(1100, 560, 40, 0);
  resize(1100, 560);

  CArticulo = new kv::ClientDataSet("CArticulo", this);
  CArticulo->set_conexion(&fdm->Ketrova);
  CArticulo->set_origen("QArticulo");
  CArticulo->set_sql("SELECT * FROM ARTICULO WHERE ARTI_COD = ?");
  CArticulo->set_tabla_actualizacion("ARTICULO", {"ARTI_COD"});
  listas = new ListasArticulo(this);
  enlaces = new kv::Enlaces(CArticulo, this);
  // The detail panels are children of the window but stay out of the layout built below. The
  // members that follow point at widgets and datasets the branches panel already has, so the panel
  // must exist first.
  PSucursal = new PanelSucursales(this);
  CSucursalArt = PSucursal->detalle();
  TSucursales = PSucursal->TSucursales;
  GSucursales = PSucursal->grilla();
  BSucGrabar = PSucursal->BGrabar;
  BSucSalir = PSucursal->BSalir;
  PBodega = new PanelBodegas(this);
  PEspec = new PanelEspecificaciones(this);
  // The list type is written out because the three pointers have different classes and no common
  // type could be deduced. Closing a panel puts the focus back on the code box.
  for (PanelDetalle* p : std::initializer_list<PanelDetalle*>{PSucursal, PBodega, PEspec})
    p->al_cerrar = [this] { ECodigo->setFocus(); };

  auto corto = [](int ancho) { return Opciones{.ancho = ancho}; };
  // This call fills the control pointers it is given, so bindings, keys and signals that use them
  // have to come after it.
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
                          {"Fabricante", fila({lista(CBFabricante, "CBFabricante").estirar(1),
                                               boton(BFabricante, "BFabricante", "...", {.junto_campo = true})})},
                          {"I.V.A.:",
                           fila({lista(CBIva, "CBIva").estirar(1), boton(BIva, "BIva", "...", {.junto_campo = true})})},
                          {"Estado :", lista(CBEstado, "CBEstado")},
                          {"Existencias:", lista(CBExist, "CBExist")},
                          {"Fecha actualización:", campo(EFecha, "EFecha", {.ancho = 100, .solo_lectura = true})},
                      })
                      .estirar(4),
                  formulario({
                                 {"I.N.C.:", campo(EInalc, "EInalc", {.ancho = 110, .monto = true})},
                                 {"Estampilla:", campo(EConsumo, "EConsumo", {.ancho = 110, .monto = true})},
                                 {"Arancel (%):", campo(EPorcaran, "EPorcaran", {.ancho = 110, .monto = true})},
                                 {"Posición:", campo(EPosarancel, "EPosarancel", {.ancho = 130, .largo = 15})},
                                 {"Fomento(%):", campo(EFomento, "EFomento", {.ancho = 110, .monto = true})},
                                 {"Imp.Ultraproc.(%):", campo(EImpup, "EImpup", {.ancho = 110, .monto = true})},
                                 {"Imp.Beb.Azuc:", campo(EImpba, "EImpba", {.ancho = 110, .monto = true})},
                                 {"Porc.:", campo(EMermapor, "EMermapor", {.ancho = 110, .monto = true})},
                                 {"Valor bono:", campo(EValorbono, "EValorbono", {.ancho = 110, .monto = true})},
                                 {"Envase:", campo(EEnvase, "EEnvase", {.ancho = 130, .largo = 15})},
                                 {"Nivel Inspección:",
                                  fila({lista(CBNivins, "CBNivins", corto(60)),
                                        boton(BNivins, "BNivins", "...", {.junto_campo = true}), estirar()})},
                             })
                      .estirar(2),
                  columna({
                              casilla(ckDesvar, "ckDesvar", "Descripción variable:"),
                              casilla(ckResuni, "ckResuni", "Resaltar"),
                              casilla(ckUnipvta, "ckUnipvta", "Vender en unidad Ppal"),
                              casilla(ckIsvta, "ckIsvta", "Calc.Venta"),
                              casilla(ckTercero, "ckTercero", "Constituye ingreso terceros"),
                              casilla(ckImplabf, "ckImplabf", "Imprimir label en factura"),
                              casilla(ckMermaent, "ckMermaent", "Merma almacenamiento"),
                              casilla(ckBono, "ckBono", "Generar bono de pago"),
                              casilla(ckDec2799, "ckDec2799", "Decreto 2799"),
                              casilla(ckEvexis, "ckEvexis", "Obliga validar existencia"),
                              panel("GNivel",
                                    columna({etiqueta("Nivel de stock", {.negrita = true}),
                                             formulario({
                                                 {"Máximo:", fila({campo(EMax, "EMax", {.ancho = 90, .monto = true}),
                                                                   casilla(ckMaxdias, "ckMaxdias", "Máx. Dias")})},
                                                 {"Mínimo:", fila({campo(EMin, "EMin", {.ancho = 90, .monto = true}),
                                                                   casilla(ckMindias, "ckMindias", "Min. Dias")})},
                                                 {"Días disponibilidad:", campo(EDias, "EDias", {.ancho = 60})},
                                                 {"Días análisis:", campo(EDianalis, "EDianalis", {.ancho = 60})},
                                             })})),
                              estirar(),
                          })
                      .estirar(2),
              }),
              panel(PMedicamento, "PMedicamento",
                    columna({etiqueta("Datos medicamento", {.negrita = true}),
                             fila({formulario({
                                       {"Cód. INVIMA:", campo(EInvima, "EInvima", {.largo = 30})},
                                       {"Vence:", campo(EInvimav, "EInvimav", {.ancho = 100})},
                                       {"Cód. C.U.M.:", campo(ECum, "ECum", {.largo = 30})},
                                       {"Cód. I.U.M.:", campo(EIum, "EIum", {.largo = 30})},
                                       {"Cód. A.T.C.:", campo(ECodatc, "ECodatc", {.largo = 20})},
                                       {"Nivel riesgo:", lista(CBNivries, "CBNivries")},
                                   }),
                                   formulario({
                                       {"Riesgo Invima", campo(EInvries, "EInvries", {.largo = 20})},
                                       {"", fila({casilla(ckMedcontr, "ckMedcontr", "Med. controlado"),
                                                  casilla(ckMedregul, "ckMedregul", "Med. regulado")})},
                                       {"Vr. regulado:", campo(EVrregul, "EVrregul", {.ancho = 110, .monto = true})},
                                       {"Concentración.:", campo(EConcentra, "EConcentra", {.largo = 40})},
                                       {"Presentación", campo(EPresenta, "EPresenta", {.largo = 60})},
                                       {"Forma farmaceutica:", campo(EFormafar, "EFormafar", {.largo = 60})},
                                   }),
                                   columna({estirar(), boton(BMedContinua, "BMedContinua", " Continua")})})})),
              panel(PUrl, "PUrl",
                    fila({etiqueta("URL artículo"), campo(EUrl, "EUrl", {.largo = 300}).estirar(1),
                          boton(BUrlCerrar, "BUrlCerrar", "X")})),
              fila({etiqueta(LBusqueda, "LBusqueda", "Búsqueda rápida por descripción "),
                    campo(EBusqueda, "EBusqueda", {.largo = 300}).estirar(1)}),
              fila({etiqueta(LUltmod, "LUltmod"), estirar(),
                    etiqueta(PActualiza, "PActualiza", QString(), {.oculto = true, .negrita = true})}),
              estirar(),
              panel(
                  "Panel2",
                  columna({
                      fila(
                          {boton(SBGrabar, "SBGrabar", "F2: Grabar"), boton(SBAnterior, "SBAnterior", "F4:Anterior"),
                           boton(SBSiguiente, "SBSiguiente", "F5:Siguiente"),
                           boton(SBUnidades, "SBUnidades", "F6:Unidades"), boton(SBBarras, "SBBarras", "F7:Cod.Barras"),
                           boton(SBAdicional, "SBAdicional", "F3:Adicional"),
                           boton(SBExistencia, "SBExistencia", "F8:Existencia"),
                           boton(SBPrecios, "SBPrecios", "F9:Precios"), boton(SBContabil, "SBContabil", "F11:Contabil"),
                           boton(SBEnsamble, "SBEnsamble", "F12:Ensamble"), estirar()}),
                      fila({boton(SBEquivale, "SBEquivale", "S+F5:Equivale"),
                            boton(SBSucursal, "SBSucursal", "S+F6:Sucursal"),
                            boton(SBBodega, "SBBodega", "S+F8:Bodega"), boton(SBAlertas, "SBAlertas", "Alertas"),
                            boton(SBDocumentos, "SBDocumentos", "Documtos"),
                            boton(SBPreparacion, "SBPreparacion", "Preparación"), boton(SBUrl, "SBUrl", "URL"),
                            boton(SBEspec, "SBEspec", "Espec."), boton(SBMedicamento, "SBMedicamento", "Medicamento"),
                            estirar(), boton(SBSalir, "SBSalir", "Esc:Salir")}),
                  })),
          },
          4));
  PMedicamento->hide();
  PUrl->hide();

  LBusqueda->hide();
  EBusqueda->hide();

  // Bound controls: field, caption for the messages of a value that is not one.
  struct Texto {
    QLineEdit* e;
    const char* campo;
    const char* titulo;
  };
  // One pass binds each box to its column and notes the caption. ECodigo is left out on purpose of
  // the row's key: typing there looks up another article and must not write to ARTI_COD.
  for (const Texto& t : {Texto{EDes, "ARTI_DES", "Descripción"},
                         {EUnidad, "ARTI_UNIDAD", "Unidad ppal."},
                         {EDescorta, "ARTI_DESCORTA", "Desc.Corta"},
                         {EInalc, "ARTI_INALC", "I.N.C."},
                         {EConsumo, "ARTI_CONSUMO", "Estampilla"},
                         {EPorcaran, "ARTI_PORCARAN", "Arancel (%)"},
                         {EPosarancel, "ARTI_POSARANCEL", "Posición"},
                         {EFomento, "ARTI_FOMENTO", "Fomento(%)"},
                         {EImpup, "ARTI_IMPUP", "Imp.Ultraproc.(%)"},
                         {EImpba, "ARTI_IMPBA", "Imp.Beb.Azuc"},
                         {EMermapor, "ARTI_MERMAPOR", "Porc."},
                         {EValorbono, "ARTI_VALORBONO", "Valor bono"},
                         {EEnvase, "ARTI_ENVASE", "Envase"},
                         {EFecha, "ARTI_FECHA", "Fecha actualización"},
                         {EMax, "ARTI_MAX", "Máximo"},
                         {EMin, "ARTI_MIN", "Mínimo"},
                         {EDias, "ARTI_DIAS", "Días disponibilidad"},
                         {EDianalis, "ARTI_DIANALIS", "Días análisis"},
                         {EInvima, "ARTI_INVIMA", "Cód. INVIMA"},
                         {EInvimav, "ARTI_INVIMAV", "Vence"},
                         {ECum, "ARTI_CUM", "Cód. C.U.M."},
                         {EIum, "ARTI_IUM", "Cód. I.U.M."},
                         {ECodatc, "ARTI_CODATC", "Cód. A.T.C."},
                         {EInvries, "ARTI_INVRIES", "Riesgo Invima"},
                         {EVrregul, "ARTI_VRREGUL", "Vr. regulado"},
                         {EConcentra, "ARTI_CONCENTRA", "Concentración"},
                         {EPresenta, "ARTI_PRESENTA", "Presentación"},
                         {EFormafar, "ARTI_FORMAFAR", "Forma farmaceutica"},
                         {EUrl, "ARTI_URL", "URL artículo"}}) {
    enlaces->campo(t.e, t.campo);
    titulos_[t.campo] = t.titulo;
  }
  // ckBono is not in this list, since it has no column of its own. Its tick is worked out from
  // ARTI_VALORBONO in inicio_edicion and acted on in BonoClick.
  for (auto [c, campo] : std::initializer_list<std::pair<QCheckBox*, const char*>>{{ckDesvar, "ARTI_DESVAR"},
                                                                                   {ckResuni, "ARTI_RESUNI"},
                                                                                   {ckDec2799, "ARTI_DEC2799"},
                                                                                   {ckUnipvta, "ARTI_UNIPVTA"},
                                                                                   {ckIsvta, "ARTI_ISVTA"},
                                                                                   {ckEvexis, "ARTI_EVEXIS"},
                                                                                   {ckTercero, "ARTI_TERCERO"},
                                                                                   {ckImplabf, "ARTI_IMPLABF"},
                                                                                   {ckMermaent, "ARTI_MERMAENT"},
                                                                                   {ckMaxdias, "ARTI_MAXDIAS"},
                                                                                   {ckMindias, "ARTI_MINDIAS"},
                                                                                   {ckMedcontr, "ARTI_MEDCONTR"},
                                                                                   {ckMedregul, "ARTI_MEDREGUL"}})
    enlaces->casilla(c, campo);
  // This box and the warehouse list below sit in detail panels but are bound to the article row,
  // so a change in them counts as an edit of the article.
  enlaces->casilla(PEspec->ckGenordped, "ARTI_GENORDPED");
  // The list stores BODE_COD and shows BODE_NOM. TBodegas is opened later, in FormCreate, which is
  // why the list is reloaded there.
  enlaces->lista(PBodega->CBBodcmp, "ARTI_BODCMP", PBodega->TBodegas, "BODE_COD",
                 [](const kv::ClientDataSet& b, int f) { return b.valor(f, "BODE_NOM").toString(); });
  listas->enlazar(enlaces, CBGrupo, CBSubgrupo, CBMarca, CBFabricante, CBIva, false);
  enlaces->lista(CBEstado, "ESAR_COD", estados_articulo(true));
  enlaces->lista(CBExist, "ARTI_EXIST", controles_existencia());
  enlaces->lista(CBNivins, "ARTI_NIVINS", niveles_inspeccion());
  enlaces->lista(CBNivries, "ARTI_NIVRIES", niveles_riesgo());
  // The captions are put on the fields after each open, because abrir_articulo closes and reopens
  // the dataset for every article.
  CArticulo->despues_abrir = [this](kv::ClientDataSet& ds) {
    for (auto it = titulos_.cbegin(); it != titulos_.cend(); ++it) ds.campo(it.key()).titulo = it.value();
  };
  // An edit started by a control takes the same starting values as the edits this class starts
  // itself with editar() followed by inicio_edicion().
  enlaces->al_editar = [this] { inicio_edicion(); };
  enlaces->al_cambiar = [this](const QString& campo) { campo_cambiado(campo); };

  // While the branches or the warehouses panel is shown, F2 and Esc are its own.
  teclas->agregar(Qt::Key_F2, [this] {
    if (PSucursal->isVisible()) {
      BSucGrabarClick();
    } else if (PBodega->isVisible()) {
      // The focus moves back only when the warehouses were saved, so after a failure the user is
      // still in the panel.
      if (PBodega->grabar()) ECodigo->setFocus();
    } else {
      SBGrabarClick();
    }
  });
  teclas->agregar(Qt::Key_F6, Qt::ShiftModifier, [this] { SBSucursalClick(); });
  teclas->agregar(Qt::Key_F8, Qt::ShiftModifier, [this] { SBBodegaClick(); });
  teclas->agregar(Qt::Key_F4, [this] { SBAnteriorClick(); });
  teclas->agregar(Qt::Key_F5, [this] { SBSiguienteClick(); });
  teclas->agregar(Qt::Key_F6, [this] { satelite("Tfunidadarticulo"); });
  teclas->agregar(Qt::Key_F7, [this] { satelite("Tfcodigosbarrart"); });
  teclas->agregar(Qt::Key_F3, [this] { satelite("Tfdatosadicart"); });
  teclas->agregar(Qt::Key_F8, [this] { SBExistenciaClick(); });
  teclas->agregar(Qt::Key_F9, [this] { SBPreciosClick(); });
  teclas->agregar(Qt::Key_F11, [this] { SBContabilClick(); });
  teclas->agregar(Qt::Key_F12, [this] { SBEnsambleClick(); });
  teclas->agregar(Qt::Key_F5, Qt::ShiftModifier, [this] { satelite("Tfequivaleart"); });
  teclas->agregar(Qt::Key_F, Qt::ControlModifier, [this] { BusquedaRapida(); });
  teclas->agregar(Qt::Key_Escape, [this] { Escape(); });
  // Enter in the quick-search box searches; elsewhere it moves on as Tab.
  auto como_tab = teclas->enter_como_tab;
  // The earlier rule is captured by value before the member is overwritten; calling the member
  // from inside the new function would make it call itself without end.
  teclas->enter_como_tab = [this, como_tab](QWidget* foco) { return foco != EBusqueda && como_tab(foco); };
  connect(EBusqueda, &QLineEdit::returnPressed, this, [this] { kv::proteger([this] { EBusquedaEnter(); }); });

  kv::al_pulsar(SBGrabar, [this] { SBGrabarClick(); });
  kv::al_pulsar(SBAnterior, [this] { SBAnteriorClick(); });
  kv::al_pulsar(SBSiguiente, [this] { SBSiguienteClick(); });
  kv::al_pulsar(SBUnidades, [this] { satelite("Tfunidadarticulo"); });
  kv::al_pulsar(SBBarras, [this] { satelite("Tfcodigosbarrart"); });
  kv::al_pulsar(SBAdicional, [this] { satelite("Tfdatosadicart"); });
  kv::al_pulsar(SBExistencia, [this] { SBExistenciaClick(); });
  kv::al_pulsar(SBPrecios, [this] { SBPreciosClick(); });
  kv::al_pulsar(SBContabil, [this] { SBContabilClick(); });
  kv::al_pulsar(SBEnsamble, [this] { SBEnsambleClick(); });
  kv::al_pulsar(SBEquivale, [this] { satelite("Tfequivaleart"); });
  kv::al_pulsar(SBAlertas, [this] { satelite("Tfalertas"); });
  kv::al_pulsar(SBDocumentos, [this] { satelite("Tfdocsarti"); });
  kv::al_pulsar(SBPreparacion, [this] { satelite("Tfarticulococi"); });
  kv::al_pulsar(SBUrl, [this] { SBUrlClick(); });
  kv::al_pulsar(SBSucursal, [this] { SBSucursalClick(); });
  kv::al_pulsar(SBBodega, [this] { SBBodegaClick(); });
  kv::al_pulsar(SBEspec, [this] { SBEspecClick(); });
  kv::al_pulsar(SBMedicamento, [this] { SBMedicamentoClick(); });
  // Hiding the panel neither saves nor drops anything: its boxes are bound to the article row and
  // go with the next F2.
  kv::al_pulsar(BMedContinua, [this] { PMedicamento->hide(); });
  kv::al_pulsar(BUrlCerrar, [this] { PUrl->hide(); });
  kv::al_pulsar(SBSalir, [this] { SBSalirClick(); });
  kv::al_pulsar(BGrupo, [this] { BGrupoClick(); });
  kv::al_pulsar(BMarca, [this] { BMarcaClick(); });
  kv::al_pulsar(BFabricante, [this] { BFabricanteClick(); });
  kv::al_pulsar(BIva, [this] { BIvaClick(); });
  kv::al_pulsar(BNivins, [this] { abrir_hija("Tfnivelinsp"); });
  // The signal is clicked and not toggled, because clicked comes only from the user. The
  // setChecked calls in inicio_edicion therefore do not run BonoClick.
  connect(ckBono, &QCheckBox::clicked, this, [this](bool marcada) { kv::proteger([=, this] { BonoClick(marcada); }); });
  // editingFinished comes on Enter and also when the focus leaves, so the text is compared with
  // the loaded code before anything is read. With no article loaded codigo() is empty, and an
  // empty box starts no lookup.
  connect(ECodigo, &QLineEdit::editingFinished, this, [this] {
    kv::proteger([this] {
      // Leaving the box on the article shown keeps its edits.
      if (listo_ && ECodigo->text().trimmed() != codigo()) cargar(ECodigo->text().trimmed());
    });
  });
  // QLineEdit has no signal for a double click, so eventFilter watches for it.
  EEnvase->installEventFilter(this);
}

// The order matters: settings decide which controls show, the code handed over is taken, the lists
// are opened, and only then is listo_ set and the article loaded.
void TFEditararti::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(findChild<QFrame*>("Panel2"));
  // An option is on only when its setting reads exactly "SI"; any other text leaves it off and its
  // controls hidden.
  auto si = [](const char* m, const char* c, const char* p) { return fdm->configuracion(m, c, p) == "SI"; };
  const bool envase =
      si("INVENTARIO", "ARTICULOS", "CONTROLAR INVENTARIO DE ENVASES ASOCIADOS A ARTICULOS DEL INVENTARIO");
  fila_visible(EEnvase, envase);
  ckDec2799->setVisible(si("FACTURACION", "FACTURAS", "DESCONTAR IVA DE PRODUCTOS DECRETO 2799"));
  ckEvexis->setVisible(si("FACTURACION", "PEDIDOS", "AGRUPAR PEDIDOS POR EVENTO"));
  const bool bono =
      si("FACTURACION", "ARTICULOS", "PERMITIR GENERAR BONOS DE PAGO AL FACTURAR ARTICULOS SELECCIONADOS");
  fila_visible(EValorbono, bono);
  ckBono->setVisible(bono);
  const bool invima = si("INVENTARIO", "ARTICULOS", "PREGUNTAR CODIGO INVIMA PARA CADA ARTICULO");
  fila_visible(EInvima, invima);
  fila_visible(EInvimav, invima);

  // The code is taken and cleared at once. Left in place, it would make the next FormActivate
  // treat it as a packaging article chosen in the search and write it to ARTI_ENVASE.
  const QString codigo_abierto = fdm->codigo_articulo.trimmed();
  fdm->codigo_articulo.clear();
  // The last change recorded for the article handed by the opener (not refreshed when another is loaded).
  QVariant audit = kv::valor_unico(
      fdm->Ketrova,
      "SELECT FIRST 1 AUDI_FECHA || '-' || SUBSTRING(AUDI_HORA FROM 1 FOR 8) || ' ' || AUDI_USUARIO AUDIT "
      "FROM AUDITORIA WHERE TIDO_COD = 101 AND ((AUDI_OPER = 'U') OR (AUDI_OPER = 'I')) AND AUDI_COD = ? "
      "ORDER BY AUDI_FECHA DESC, AUDI_HORA DESC",
      {codigo_abierto});
  // In SQL a NULL in any joined piece makes the whole text NULL, so an incomplete record looks the
  // same as none, and the label then keeps only its first words.
  LUltmod->setText("Ult.modificación: " + (audit.isNull() ? QString() : "Registro: " + audit.toString()));
  listas->abrir();
  // The warehouses have to be open before the bound list is reloaded from them, and both come
  // before the article is shown so that its warehouse can be found in the list.
  PBodega->abrir_bodegas();
  enlaces->recargar(PBodega->CBBodcmp);
  // Kept for the life of the window: the access tests for stock, prices and tax rates use it, and
  // so does the save.
  modulo_ = TfdmArt::modulo_acceso();
  // This must come before the load below, since cargar returns at once while listo_ is false.
  listo_ = true;
  ECodigo->setText(codigo_abierto);
  if (!codigo_abierto.isEmpty()) cargar(codigo_abierto);
}

// The code of the row that is loaded, not the text in the box, which may be half typed. It is
// empty when no article is open, and the other methods use that as their test for having one.
QString TFEditararti::codigo() const {
  return CArticulo->activo() && !CArticulo->vacio() ? CArticulo->texto("ARTI_COD").trimmed() : QString();
}

// Two cases meet here. A code waiting in fdm is the packaging article just chosen and goes into
// the row; otherwise the window has merely come to the front again and may need fresh data.
void TFEditararti::FormActivate() {
  if (!fdm->codigo_articulo.isEmpty()) {
    // The article search opened from "Envase:" chose the packaging article.
    const QString envase = fdm->codigo_articulo.trimmed();
    fdm->codigo_articulo.clear();
    // With no article open the chosen code is simply dropped, as it has already been cleared from
    // fdm.
    if (CArticulo->activo() && !CArticulo->vacio()) {
      if (!CArticulo->editando()) {
        CArticulo->editar();
        inicio_edicion();
      }
      // The value is set in the row and not through the box, so the controls have to be refreshed
      // afterwards.
      CArticulo->set_valor("ARTI_ENVASE", envase);
      enlaces->mostrar();
    }
    return;
  }
  // A message shown during a load or a save can activate this window again when it closes.
  // Rereading at that moment would close the dataset under the code still working on it.
  if (ocupado_ || !listo_) return;
  // Back from a satellite window: what it changed is read again, unless the article holds unsaved edits.
  if (sin_grabar()) return;
  // The lists are read before the article, so that a group or brand just added elsewhere is there
  // when the row is shown.
  listas->abrir();
  if (!codigo().isEmpty()) abrir_articulo(codigo());
}

// Looks the typed text up through VALIDE_ARTICULO and opens the ID it returns, which need not be
// equal to what was typed.
void TFEditararti::cargar(const QString& texto) {
  if (!listo_) return;
  auto f = kv::filas(fdm->Ketrova, "SELECT TIPO, ID FROM VALIDE_ARTICULO(?)", {texto});
  // No row at all and a TIPO of 0 both mean not found. The box then goes back to the loaded code,
  // or becomes empty if there is none, and the loaded row is left alone.
  if (f.empty() || f[0][0].toInt() == 0) {
    kv::mostrar("Código " + texto + " no encontrado");
    ECodigo->setText(codigo());
    return;
  }
  abrir_articulo(f[0][1].toString().trimmed());
}

// Replaces the loaded row without asking about unsaved edits. For that reason paso and
// EBusquedaEnter save first, and FormActivate comes here only when nothing is pending.
void TFEditararti::abrir_articulo(const QString& cod) {
  ocupado_ = true;
  listo_ = false;
  // The destructor restores both flags on the early return and on an exception as well. If listo_
  // stayed false, every later cargar would return without doing anything.
  struct Fin {
    TFEditararti* w;
    ~Fin() {
      w->listo_ = true;
      w->ocupado_ = false;
    }
  } fin{this};
  // The new parameter takes effect at the next open, so the dataset is closed, given the code and
  // opened again.
  CArticulo->cerrar();
  CArticulo->set_parametros({cod});
  CArticulo->abrir();
  ECodigo->setText(cod);
  // The article may be gone by now. The row then stays out of edit mode and codigo() is empty, so
  // keys that need an article do nothing.
  if (CArticulo->vacio()) return;
  // The row enters edit mode at once, before the user types. Being in edit mode is therefore no
  // sign of a change, and sin_grabar has to compare values instead.
  CArticulo->editar();
  inicio_edicion();
  enlaces->mostrar();
}

// Notes description, group and brand as they are when the edit starts, then sets the controls that
// depend on the row but are not bound to it. It reads the row, so it must follow editar() and come
// before any new value is set.
void TFEditararti::inicio_edicion() {
  des_inicial_ = CArticulo->texto("ARTI_DES").trimmed();
  grupo_inicial_ = CArticulo->texto("GRUP_COD").trimmed();
  marca_inicial_ = CArticulo->texto("MARC_COD").trimmed();
  ECodigo->setText(CArticulo->texto("ARTI_COD").trimmed());
  // The subgroup list is narrowed to the article's group before the controls are shown, so that
  // the stored subgroup is among the choices.
  listas->mostrar_subgrupos(grupo_inicial_);
  // The kind of stock control can be changed only while the article has no movements.
  CBExist->setEnabled(!fdmArt->tiene_movimiento(CArticulo->texto("ARTI_COD").trimmed()));
  QString bono = CArticulo->texto("ARTI_VALORBONO").trimmed();
  // A NULL or a value of 0 leaves the box unticked; a value of 5000 ticks it.
  ckBono->setChecked(!bono.isEmpty() && !CArticulo->decimal("ARTI_VALORBONO").esCero());
}

// Looks for unsaved work from the cheapest test to the dearest: posted changes, text typed but not
// yet written to the row, rows of the detail panels, and at last each field against its original.
// A description changed from "A" to "B" and back to "A", once written to the row, counts as no
// change.
bool TFEditararti::sin_grabar() const {
  if (!CArticulo->activo() || CArticulo->vacio()) return false;
  if (CArticulo->cambios_pendientes() > 0 || enlaces->pendiente()) return true;
  // Rows of a detail panel not applied yet.
  if (PSucursal->pendiente() || PBodega->pendiente() || PEspec->pendiente()) return true;
  const int f = CArticulo->fila_actual();
  for (int i = 0; i < CArticulo->campos(); ++i)
    if (!iguales(CArticulo->valor_fila(f, i), CArticulo->original_fila(f, i))) return true;
  return false;
}

// Shows a progress text, or hides the label when the text is empty. repaint() draws at once,
// whereas update() would wait for the event loop, which does not run while the save is busy.
void TFEditararti::aviso(const QString& texto) {
  PActualiza->setText(texto);
  PActualiza->setVisible(!texto.isEmpty());
  PActualiza->repaint();
}

// The result tells the caller whether it may go on to another article. It is true after a save,
// after a refusal and when no article is loaded, and false when the apply failed.
bool TFEditararti::grabar() {
  if (!CArticulo->activo() || CArticulo->vacio()) return true;
  // A value typed and not written yet goes into the row first; one that is not valid stops the save here.
  enlaces->escribir();
  ocupado_ = true;
  struct Fin {
    bool& b;
    ~Fin() { b = false; }
  } fin{ocupado_};
  // The starting values travel with the row so that the save can compare them with the present
  // ones; the callback lets it report progress on the label.
  kv::EdicionArticulo e;
  e.articulo = CArticulo;
  e.modulo_acceso = modulo_;
  e.des_inicial = des_inicial_;
  e.grupo_inicial = grupo_inicial_;
  e.marca_inicial = marca_inicial_;
  e.aviso = [this](const QString& t) { aviso(t); };
  // Taken before the save, so that the reread does not depend on the state in which the save
  // leaves the dataset.
  const QString cod = codigo();
  switch (fdmArt->grabe_articulo_editado(e)) {
    case kv::Grabacion::Grabado:
      aviso({});
      ocupado_ = false;
      // What the database holds now, also what another desk changed in other columns meanwhile.
      abrir_articulo(cod);
      ECodigo->setFocus();
      return true;
    case kv::Grabacion::Rehusado:
      // Shown unchanged until the user types again.
      enlaces->mostrar();
      return true;
    case kv::Grabacion::Fallido:
      // The change stays pending; the row goes back to edit mode.
      CArticulo->editar();
      enlaces->mostrar();
      ECodigo->setFocus();
      return false;
  }
  return false;
}

void TFEditararti::SBGrabarClick() { grabar(); }
void TFEditararti::SBAnteriorClick() { paso(false); }
void TFEditararti::SBSiguienteClick() { paso(true); }

// Saves first and looks for the neighbour afterwards, so the search starts from the row as it was
// reread. In description order, an article renamed from "ARROZ" to "PASTA" is followed by the one
// after "PASTA", not the one after "ARROZ".
void TFEditararti::paso(bool siguiente) {
  if (codigo().isEmpty()) return;
  // An apply that failed keeps its changes: moving on would lose them.
  if (!grabar()) return;
  // Any value other than "CODIGO" means the order by description.
  const bool por_codigo = fdm->orden_busqueda_articulos == "CODIGO";
  QString otro = fdmArt->articulo_vecino(codigo(), CArticulo->texto("ARTI_DES").trimmed(), por_codigo, siguiente);
  // At either end of the order there is no neighbour: the window beeps and stays on the article
  // just saved.
  if (otro.isEmpty()) {
    QApplication::beep();
    return;
  }
  abrir_articulo(otro);
}

// The old text is selected, so typing replaces it and Enter alone repeats the last search.
void TFEditararti::BusquedaRapida() {
  LBusqueda->show();
  EBusqueda->show();
  EBusqueda->setFocus(Qt::ShortcutFocusReason);
  EBusqueda->selectAll();
}

// When the save fails the search box stays open with its text. When nothing is found it closes all
// the same, after a beep, and the article on show remains.
void TFEditararti::EBusquedaEnter() {
  // The article on show is saved first, through the same access test as F2.
  if (!grabar()) return;
  QString otro = fdmArt->articulo_por_descripcion(EBusqueda->text());
  if (otro.isEmpty()) {
    QApplication::beep();
  } else {
    abrir_articulo(otro);
  }
  LBusqueda->hide();
  EBusqueda->hide();
  ECodigo->setFocus();
}

// Each press undoes one layer: an open panel first, then the quick search, and the window itself
// only when none of those is showing.
void TFEditararti::Escape() {
  if (PBodega->isVisible()) {
    PBodega->salir();
  } else if (PSucursal->isVisible()) {
    BSucSalirClick();
  } else if (PUrl->isVisible()) {
    PUrl->hide();
  } else if (PMedicamento->isVisible()) {
    PMedicamento->hide();
  } else if (EBusqueda->isVisible()) {
    LBusqueda->hide();
    EBusqueda->hide();
  } else if (CArticulo->cambios_pendientes() == 0) {
    cerrar();
  } else {
    // Posted changes whose apply failed: what was typed since goes, they stay.
    CArticulo->cancelar();
    // cancelar() takes the row out of edit mode, so it is put back for the controls to go on
    // writing to it.
    CArticulo->editar();
    enlaces->mostrar();
  }
}

void TFEditararti::SBSalirClick() { cerrar(); }

bool TFEditararti::FormCloseQuery() {
  if (!sin_grabar()) return true;
  return kv::dialogos().pregunta(this, "Confirmación", kPerdera);
}

// The row is normally in edit mode even when nothing was changed, so the edit is cancelled before
// the dataset closes. The detail panels are then left as well.
void TFEditararti::FormClose() {
  if (CArticulo->activo()) {
    CArticulo->cancelar();
    CArticulo->cerrar();
  }
  for (PanelDetalle* p : std::initializer_list<PanelDetalle*>{PSucursal, PBodega, PEspec}) p->salir();
}

// A refusal shows the message and also closes the editor, so callers must stop as soon as this
// returns false.
bool TFEditararti::acceso(const QString& modulo, int opcion) {
  if (fdm->valide_acceso(modulo, opcion)) return true;
  kv::mostrar(kDenegadoEditararti);
  cerrar();
  return false;
}

// Opens another window on the loaded article. The code has to be in fdm before abrir_hija, since
// no argument carries it; without an article nothing opens.
void TFEditararti::satelite(const QString& clase) {
  if (codigo().isEmpty()) return;
  fdm->codigo_articulo_adic = codigo();
  abrir_hija(clase);
}

// The stock windows have their own field in fdm for the code. A control of "N" gives only a
// message, "T" opens the window for third parties, and any other value opens the ordinary one.
void TFEditararti::SBExistenciaClick() {
  if (codigo().isEmpty() || !acceso(modulo_, 4)) return;
  fdm->codigo_articulo_exist = codigo();
  const QString control = CArticulo->texto("ARTI_EXIST").trimmed();
  if (control == "N") {
    kv::mostrar("El artículo " + codigo() + " no tiene control de existencias.");
  } else {
    abrir_hija(control == "T" ? "TFExistercero" : "TFExistencias");
  }
}

// Entry is refused only when the user lacks the access and the read-only setting is not "SI".
// Unlike acceso(), a refusal here leaves the editor open.
void TFEditararti::SBPreciosClick() {
  if (!fdm->valide_acceso(modulo_, 3) &&
      fdm->configuracion("FACTURACION", "ARTICULOS",
                         "PERMITIR ENTRAR A LA OPCION DE PRECIOS EN MODO DE SOLO LECTURA A USUARIOS SIN ACCESO") !=
          "SI") {
    kv::mostrar("Acceso no permitido. Contacte al administrador del sistema.");
    return;
  }
  satelite("Tfpreciosart");
}

void TFEditararti::SBContabilClick() {
  if (codigo().isEmpty()) return;
  // Group and tax rate come from the row being edited, so a group picked but not yet saved is the
  // one handed on.
  fdm->grupo_articulo = CArticulo->texto("GRUP_COD").trimmed();
  fdm->tarifa_iva_articulo = CArticulo->texto("TAIV_COD").trimmed();
  satelite("Tfcontabilart");
}

void TFEditararti::SBEnsambleClick() {
  if (acceso("INVENTARIO", 53)) satelite("Tfarticulosprod");
}

// Needs no loaded article. A group added there appears in the list when FormActivate reopens the
// lists, which it does only if the article has no unsaved edits.
void TFEditararti::BGrupoClick() {
  if (acceso("INVENTARIO", 130)) abrir_hija("TFGrupinve");
}

void TFEditararti::BMarcaClick() {
  if (acceso("INVENTARIO", 131)) abrir_hija("TFMarcas");
}

// Manufacturers are tested with the same access option as brands.
void TFEditararti::BFabricanteClick() {
  if (acceso("INVENTARIO", 131)) abrir_hija("Tffabricante");
}

void TFEditararti::BIvaClick() {
  if (acceso(modulo_, 0)) abrir_hija("Tftarifiva");
}

void TFEditararti::SBUrlClick() {
  PUrl->show();
  EUrl->setFocus(Qt::OtherFocusReason);
}

void TFEditararti::SBSucursalClick() {
  if (!codigo().isEmpty()) PSucursal->abrir(codigo());
}

void TFEditararti::BSucGrabarClick() { PSucursal->grabar(); }

void TFEditararti::BSucSalirClick() { PSucursal->salir(); }

// The warehouses are read again at each opening, then the bound list is refilled from them, and
// only after that is the panel opened for the article.
void TFEditararti::SBBodegaClick() {
  if (codigo().isEmpty()) return;
  PBodega->abrir_bodegas();
  enlaces->recargar(PBodega->CBBodcmp);
  PBodega->abrir(codigo());
}

void TFEditararti::SBEspecClick() {
  if (!codigo().isEmpty()) PEspec->abrir(codigo());
}

// The focus goes to this box because FormCreate may hide the INVIMA ones above it.
void TFEditararti::SBMedicamentoClick() {
  PMedicamento->show();
  ECum->setFocus(Qt::OtherFocusReason);
}

// Applies the consequences of a change in a bound field. The row already holds the new value when
// this runs, so a value that cannot stand is taken out again with set_valor.
void TFEditararti::campo_cambiado(const QString& campo) {
  if (campo == "GRUP_COD") {
    const QString grupo = CArticulo->texto("GRUP_COD").trimmed();
    const QString sub = CArticulo->texto("SUBG_COD").trimmed();
    bool esta = false;
    // The subgroup is kept if the new group has the same code. With "02" in the row, a group
    // offering "01" and "02" keeps it, while one offering only "01" sets it to NULL. Null entries
    // of the list never match.
    for (const auto& [v, t] : listas->subgrupos(grupo)) esta = esta || (!v.isNull() && v.toString() == sub);
    if (!esta) CArticulo->set_valor("SUBG_COD", QVariant());
    listas->mostrar_subgrupos(grupo);
  } else if (campo == "TAIV_COD") {
    // This is only a warning: the new rate stays in the row whatever the article's movements.
    if (fdmArt->tiene_movimiento(codigo()))
      kv::mostrar(
          "Advertencia. El artículo ya tiene movimientos. Los documentos previos no se actualizarán con este cambio.");
    // A yes is noted in the row and so goes with the next save; no price is touched here.
    if (kv::dialogos().pregunta(this, "Confirmación", "Desea actualizar los precios que tengan IVA incluído?"))
      CArticulo->set_valor("ARTI_CAMBPRECIVA", "S");
  } else if (campo == "ARTI_ENVASE") {
    const QString envase = CArticulo->texto("ARTI_ENVASE").trimmed();
    if (envase.isEmpty()) return;
    // A "?" asks for the article search. The field is emptied first, so that the mark does not
    // remain as a code if the user chooses nothing.
    if (envase.startsWith('?')) {
      CArticulo->set_valor("ARTI_ENVASE", QVariant());
      enlaces->mostrar();
      EnvaseBuscar();
    } else if (!fdmArt->existe_articulo(envase)) {
      kv::mostrar("No se encontró el articulo " + envase);
      CArticulo->set_valor("ARTI_ENVASE", QVariant());
      enlaces->mostrar();
    }
  }
}

// The choice comes back in fdm->codigo_articulo, and the callback runs FormActivate to take it up.
// If the window is also activated by itself, the code is already cleared and the unsaved packaging
// keeps the row from being reread.
void TFEditararti::EnvaseBuscar() {
  abrir_eleccion("TFBuscarti", [this] { FormActivate(); });
}

// Ticking the box fills in the default value from the settings, but only where the article has
// none: a value other than 0 is left as it is.
void TFEditararti::BonoClick(bool marcada) {
  if (!marcada || !CArticulo->activo() || CArticulo->vacio()) return;
  if (!CArticulo->es_nulo("ARTI_VALORBONO") && !CArticulo->decimal("ARTI_VALORBONO").esCero()) return;
  auto valor = kv::Decimal::parse(
      fdm->configuracion("FACTURACION", "ARTICULOS", "VALOR PREDETERMINADO DEL BONO DE PAGO FACTURADO").trimmed());
  if (!CArticulo->editando()) {
    CArticulo->editar();
    inicio_edicion();
    // inicio_edicion has just worked the tick out from a value still NULL or 0 and cleared it, so
    // the user's tick is put back.
    ckBono->setChecked(true);
  }
  // A setting that cannot be read as a number gives a default Decimal in place of a value.
  CArticulo->set_valor("ARTI_VALORBONO", QVariant::fromValue(valor ? *valor : kv::Decimal()));
  enlaces->mostrar();
}

// Returning true consumes the double click, so the box does not also select the word under the
// mouse. Other events go on to the base class.
bool TFEditararti::eventFilter(QObject* o, QEvent* e) {
  if (o == EEnvase && e->type() == QEvent::MouseButtonDblClick) {
    kv::proteger([this] { EnvaseBuscar(); });
    return true;
  }
  return kv::Ventana::eventFilter(o, e);
}
