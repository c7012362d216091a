/*
 * Edits one customer: its TERCEROS and CLIENTES rows, branches, contacts and article commissions.
 * The constructor builds datasets, pages and bindings; FormCreate applies the options, opens the
 * lists, takes the NIT from fdmter and has leer_registro load the rows. Typed values pass through
 * two binders, enlaces for TERCEROS and enlaces_cli for CLIENTES, whose change handlers fill
 * dependent fields. SBGrabarClick gathers and checks what was typed, hands the five sets to
 * cli::grabar_cliente and reads the record again. Choices made in child windows come back through
 * fields of fdm and fdmter, picked up in FormActivate.
 */
#include "customers/modcliente.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <functional>
#include <set>

#include <nlohmann/json.hpp>

#include "customers/covinoc.h"
#include "data/campo_monto.h"
#include "data/clientes.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/dmcnt.h"
#include "data/dmter.h"
#include "data/fb.h"
#include "data/ficha_tercero.h"
#include "data/mensajeria.h"
#include "data/modulos.h"
#include "data/sello_cambio.h"
#include "data/sesion.h"
#include "data/ventanas.h"
#include "net/mensajeria.h"
#include "platform/dialogos.h"
#include "platform/instalacion.h"
#include "platform/secretos.h"
#include "ui/construir.h"
#include "ui/enlace.h"
#include "ui/grilla.h"
#include "ui/grilla_edicion.h"
#include "ui/menu_grilla.h"

using namespace kv::ui;
namespace cli = kv::clientes;

namespace {

// Each line is a code, a colon and a text. The code is what ties a line to the ids kept in
// TERC_RESPRUT, both when the selection is restored and when it is written, so a new line has to
// keep this form.
const QStringList kResponsabilidades = {"O-13:Gran contribuyente", "O-15:Autorretenedor",
                                        "O-23:Agente de retención en ventas", "O-47:Régimen simple de tributación",
                                        "R-99-PN:No responsable PN"};
// Monday first. Index i stands for the same day in these captions, in both rows of check boxes and
// in the arrays exchanged with cli::dias_de_mascara and cli::mascara_dias, so the order cannot be
// changed here alone.
const char* const kDias[7] = {"Lun", "Mar", "Mié", "Jue", "Vie", "Sáb", "Dom"};

// Builds a dataset on the session's connection, owned by `dueno` and still closed. With `tabla` it
// also learns which table and keys its changes are stored by; the lookup lists leave it out, since
// nothing is stored through them.
kv::ClientDataSet* conjunto(QObject* dueno, const char* nombre, const QString& sql, const QString& tabla = {},
                            const QStringList& claves = {}) {
  auto* ds = new kv::ClientDataSet(nombre, dueno);
  ds->set_conexion(&fdm->Ketrova);
  ds->set_sql(sql);
  if (!tabla.isEmpty()) ds->set_tabla_actualizacion(tabla, claves);
  return ds;
}

// The lists' captions come from here; a null column gives an empty text, as QVariant::toString
// does.
QString texto_de(const kv::ClientDataSet& ds, int fila, const char* campo) {
  return ds.valor(fila, campo).toString().trimmed();
}

// Null, empty and blanks count alike: "  " is empty, while "0" is a value.
bool vacio(const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

}  // namespace

// Builds the window once, before the customer is known: no query is opened here, and CCargos,
// filled in memory, is the one set with rows. The order matters: construir creates the controls,
// then the binders tie them to columns, then the handlers are set. The parameters and the opening
// are left to FormCreate and leer_registro.
Tfmodcliente::Tfmodcliente(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fmodcliente");
  setWindowTitle("Modificar cliente");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(674, 553, 140, 125);
  resize(900, 640);

  CTercero = conjunto(this, "CTercero", "SELECT * FROM TERCEROS WHERE TERC_NIT = :NIT", "TERCEROS", {"TERC_NIT"});
  CCliente = conjunto(this, "CCliente", "SELECT * FROM CLIENTES WHERE TERC_NIT = :NIT", "CLIENTES", {"TERC_NIT"});
  // The branch's own code is CLCU_COD, though its other columns start with CLSU_; the commissions
  // refer to the same code as CLSU_COD. Both are part of a key, so mixing the two names breaks the
  // link between the sets.
  CSucursales =
      conjunto(this, "CSucursales", "SELECT * FROM CLIENTE_SUCURSALES WHERE TERC_NIT = :NIT ORDER BY CLCU_COD",
               "CLIENTE_SUCURSALES", {"TERC_NIT", "CLCU_COD"});
  // The receivables group's name, looked up and picked by the branch's GRCA_COD.
  CSucursales->agregar_calculado("GRCA_NOMBRE", QMetaType::QString, "Gr. Cobro");
  CContactos = conjunto(this, "CContactos", "SELECT * FROM TERCEROS_CONTACTOS WHERE TERC_NIT = :NIT ORDER BY TECC_ITEM",
                        "TERCEROS_CONTACTOS", {"TERC_NIT", "TECC_ITEM"});
  CComisiones = conjunto(this, "CComisiones",
                         "SELECT * FROM COMISIONES_CLIENTE_ARTICULO WHERE TERC_NIT = :NIT ORDER BY CLSU_COD, ARTI_COD",
                         "COMISIONES_CLIENTE_ARTICULO", {"TERC_NIT", "CLSU_COD", "ARTI_COD"});
  CTipos = conjunto(this, "CTipos", "SELECT * FROM TIPO_ID WHERE TIID_ACTIVO = 'S' ORDER BY TIID_NOM");
  CCiudades = conjunto(this, "CCiudades", "SELECT * FROM CIUDADES WHERE CIUD_ACTIVA = 'S' ORDER BY CIUD_NOM");
  CPaises = conjunto(this, "CPaises", "SELECT * FROM PAISES ORDER BY PAIS_NOM");
  // SUC = 0 switches the branch filter off. With any other value the list holds that branch's
  // zones and those of no branch: SUC = 2 shows zones whose SUCU_ID is 2, 0 or null, and leaves
  // out those of branch 3.
  CZonas = conjunto(this, "CZonas",
                    "SELECT * FROM ZONAS WHERE (:SUC = 0 OR COALESCE(SUCU_ID, 0) IN (:SUC, 0)) "
                    "ORDER BY ZONA_NOM");
  // The salespeople and collectors of the user's branch, and whoever the customer has now (also of another branch,
  // which the list must show rather than a blank).
  CVendedores = conjunto(this, "CVendedores",
                         "SELECT * FROM VENDEDORES WHERE (VEND_ESTADO = 'A' AND (:SUC = 0 OR COALESCE(SUCU_ID, 0) IN "
                         "(:SUC, 0))) OR VEND_COD = (SELECT VEND_COD FROM CLIENTES WHERE TERC_NIT = :NIT) "
                         "ORDER BY VEND_NOMBRE");
  CCobradores = conjunto(this, "CCobradores",
                         "SELECT * FROM COBRADORES WHERE (COBR_ESTADO = 'S' AND (:SUC = 0 OR COALESCE(SUCU_ID, 0) IN "
                         "(:SUC, 0))) OR COBR_COD = (SELECT COBR_COD FROM CLIENTES WHERE TERC_NIT = :NIT) "
                         "ORDER BY COBR_NOM");
  // Same rule as the zones: SUC = 0 lists the whole table, another value that branch's price lists
  // plus those with no branch.
  CListas =
      conjunto(this, "CListas",
               "SELECT * FROM LISTA_PRECIOS WHERE (:SUC = 0 OR COALESCE(SUCU_ID, 0) IN (:SUC, 0)) ORDER BY LIPR_COD");
  CGrupos = conjunto(this, "CGrupos", "SELECT * FROM GRUPO_CARTERA ORDER BY GRCA_NOMBRE");
  CCanales = conjunto(this, "CCanales", "SELECT * FROM CANAL_CLI WHERE CANA_ACTIVO = 'S' ORDER BY CANA_NOM");
  CSegmentos = conjunto(this, "CSegmentos", "SELECT * FROM SEGMENTOS ORDER BY SEGM_NOMBRE");
  CCambios = conjunto(this, "CCambios", "SELECT * FROM CAMBIOS_COMISIONES_CLIART(:NIT, :SUC)");
  CMeses = conjunto(this, "CMeses", "SELECT MES, FACTURA FROM FACTURAS_MES_NIT(:NIT, :ANO)");
  // The subzones depend on the zone and the sectors on zone and subzone, so neither can be opened
  // with the other lists in FormCreate; cargar_subzonas sets their parameters and opens them again
  // at each change.
  CSubzonas = conjunto(this, "CSubzonas", "SELECT * FROM SUBZONA WHERE ZONA_COD = :ZONA ORDER BY SUBZ_COD");
  CSectores =
      conjunto(this, "CSectores", "SELECT * FROM SECTOR WHERE ZONA_COD = :ZONA AND SUBZ_COD = :SUBZ ORDER BY SECT_COD");
  // The groups once more, with the code as text, for the lookup in the branches' grid. A code
  // longer than four characters would make the CAST fail, and the whole list with it.
  CGruposSuc = conjunto(this, "CGruposSuc",
                        "SELECT CAST(GRCA_COD AS VARCHAR(4)) GRCA_COD, GRCA_NOMBRE FROM GRUPO_CARTERA ORDER BY "
                        "GRCA_NOMBRE");
  // The join leaves out a payment form whose fopa_coddian has no row in MEDIOS_PAGO_DIAN. The
  // caption is put together in SQL, where a null in either name makes the whole caption null.
  CFormas = conjunto(this, "CFormas",
                     "SELECT FOPA_ID, fopa_nom || '-' || MEPA_NOMBRE MEPA_NOMBRE FROM FORMAS_PAGO F, MEDIOS_PAGO_DIAN "
                     "WHERE F.fopa_coddian = MEPA_ID AND F.fopa_activo = 'S'");
  // Two binders, one per row. A control bound to the wrong one would look for its column in the
  // other table's row, so a new field goes to `enlaces` for a TERC_ column and to `enlaces_cli`
  // for a CLIE_ one.
  enlaces = new kv::Enlaces(CTercero, this);
  enlaces_cli = new kv::Enlaces(CCliente, this);

  DBGContactos = new kv::GrillaEdicion(CContactos, this);
  DBGSucursales = new kv::GrillaEdicion(CSucursales, this);
  DBGComisiones = new kv::GrillaEdicion(CComisiones, this);
  DBGCambios = new kv::Grilla(CCambios, "Variación de comisiones", "Comisiones", this);
  DBNavCambios = new kv::Navegador(CCambios, this);
  DBGMeses = new kv::Grilla(CMeses, "Mensualidades", "Mensualidades", this);

  auto cta = Opciones{.ancho = 130, .largo = 20};
  auto pct = Opciones{.ancho = 90, .monto = true};
  // The button member is taken by reference because construir gives it its object; until that call
  // has run the pointer cannot be used.
  auto boton_lado = [](QToolButton*& b, const char* n, const char* t = "...") {
    return boton(b, n, t, {.junto_campo = true});
  };

  auto* pagina_cartera = new QWidget;
  construir(
      pagina_cartera,
      fila({formulario({
                           {"Cód./Referen.:", campo(ECodigo, "ECodigo", {.largo = 20})},
                           {"Cupo crédito:", campo(ECupo, "ECupo", {.ancho = 130, .monto = true})},
                           {"Dias credito:", campo(EDias, "EDias", {.ancho = 60})},
                           {"Dscto máx.:", campo(EDtomax, "EDtomax", pct)},
                           {"Vendedor:",
                            fila({lista(CBVendedor, "CBVendedor").estirar(1), boton_lado(BVendedor, "BVendedor")})},
                           {"Cobrador:",
                            fila({lista(CBCobrador, "CBCobrador").estirar(1), boton_lado(BCobrador, "BCobrador")})},
                           {"Zona:", fila({lista(CBZona, "CBZona").estirar(1), boton_lado(BZona, "BZona")})},
                           {"SubZona:", lista(CBSubzona, "CBSubzona")},
                           {"Sector:", lista(CBSector, "CBSector")},
                           {"Grupo cobro:", fila({lista(CBGrupo, "CBGrupo").estirar(1), boton_lado(BGrupo, "BGrupo")})},
                           {"Canal:", fila({lista(CBCanal, "CBCanal").estirar(1), boton_lado(BCanal, "BCanal")})},
                       })
                .estirar(1),
            formulario({
                           {"Dscto directo.:", campo(EDtopor, "EDtopor", pct)},
                           {"Dscto financiero.:", campo(EDtofpor, "EDtofpor", pct)},
                           {"Recargo:", campo(ERecargo, "ERecargo", pct)},
                           {"Calificación:", campo(ECalifica, "ECalifica", {.ancho = 120, .largo = 20})},
                           {"Cliente desde:", fila({campo(EFecha, "EFecha", {.ancho = 90}), etiqueta("Aniversario:"),
                                                    campo(EAniv, "EAniv", {.ancho = 90})})},
                           {"Bloq:", campo(EDiasbloq, "EDiasbloq", {.ancho = 60})},
                           {"Dias bloq. Rem:", campo(EDiasremp, "EDiasremp", {.ancho = 60})},
                           {"Facturar hasta día:", campo(EDiafac, "EDiafac", {.ancho = 60})},
                           {"Mensualidad", campo(EValormes, "EValormes", {.ancho = 120, .monto = true})},
                           // Price list and segment stand in this column so that no column is squeezed at 1366x768.
                           {"Lista precios:", lista(CBLista, "CBLista")},
                           {"Segmento:",
                            fila({lista(CBSegmento, "CBSegmento").estirar(1), boton_lado(BSegmento, "BSegmento")})},
                       })
                .estirar(1),
            columna(
                {
                    grupo(RGEstado, "RGEstado", "Estado ",
                          fila({opcion(RBActivo, "RBActivo", "&Activo"), opcion(RBNovender, "RBNovender", "No &vender"),
                                opcion(RBInactivo, "RBInactivo", "I&nactivo")})),
                    formulario({
                        {"Convenios:",
                         fila({campo(EConvenios, "EConvenios", {.solo_lectura = true}).estirar(1),
                               boton_lado(BConvenios, "BConvenios"), boton_lado(BConvenios2, "BConvenios2", "+")})},
                        {"", nuevo<QListWidget>(
                                 LConvenios, "LConvenios",
                                 [](QListWidget* l) { l->setSelectionMode(QAbstractItemView::MultiSelection); })},
                        {"mail cartera:", fila({campo(EMailcart, "EMailcart", {.largo = 100}).estirar(1),
                                                boton_lado(SpeedButton1, "SpeedButton1", "@")})},
                        {"Lat.:", campo(ELati, "ELati", {.ancho = 120, .solo_lectura = true})},
                        {"Long:", campo(ELngt, "ELngt", {.ancho = 120, .solo_lectura = true})},
                        {"Correo Notificar:", campo(ENotifica, "ENotifica", {.largo = 100})},
                        // The flags stand here: in the middle column they squeezed its fields at 1366x768.
                        {"", casilla(CKDetalle, "CKDetalle", "Detalle identificación")},
                        {"", casilla(CKResaltar, "CKResaltar", "Resaltar en rep.cartera")},
                        {"", casilla(CKFlete, "CKFlete", "Preguntar Flete")},
                    }),
                    estirar(),
                })
                .estirar(1)}));

  auto* pagina_contactos = new QWidget;
  construir(pagina_contactos, columna({control(DBGContactos->con_pie_y_navegador("PContactos")).estirar(1)}));

  auto* pagina_sucursales = new QWidget;
  std::vector<Nodo> nodos_visita;
  construir(
      pagina_sucursales,
      columna({control(DBGSucursales->con_pie_y_navegador("PSucursales")).estirar(1),
               nuevo<QPlainTextEdit>(DBMemo1, "DBMemo1",
                                     [](QPlainTextEdit* t) {
                                       // Tab leaves the memo instead of typing a tab, and leaving
                                       // is what stores the text, through eventFilter.
                                       t->setTabChangesFocus(true);
                                       t->setMaximumHeight(90);
                                     }),
               panel(PVisitas, "PVisitas",
                     rejilla({
                         {etiqueta("Visita"), nada(), nada(), nada(), nada(), nada(), nada(), nada()},
                         {etiqueta("Entrega"), nada(), nada(), nada(), nada(), nada(), nada(), nada()},
                         {etiqueta("Secuencias de contacto"), etiqueta("Visita:"), campo(ESecv, "ESecv", {.ancho = 60}),
                          etiqueta("Entrega:"), campo(ESece, "ESece", {.ancho = 60}), nada(), nada(),
                          boton(BContinuarVisitas, "BContinuarVisitas", "F2:Continuar")},
                     }))}));
  // The day boxes go into the panel's grid next to their captions.
  if (auto* g = qobject_cast<QGridLayout*>(PVisitas->layout())) {
    // Row 0 holds the visits and row 1 the deliveries, in columns 1 to 7 beside the caption in
    // column 0. The names count from 1 and the index from 0, so CKVisita1 is CKVisita[0], "Lun".
    // The boxes are created here alone and are later used without a null test, so PVisitas has to
    // keep a grid layout.
    for (int i = 0; i < 7; ++i) {
      CKVisita[i] = new QCheckBox(QString::fromUtf8(kDias[i]), PVisitas);
      CKVisita[i]->setObjectName(QString("CKVisita%1").arg(i + 1));
      CKEntrega[i] = new QCheckBox(QString::fromUtf8(kDias[i]), PVisitas);
      CKEntrega[i]->setObjectName(QString("CKEntrega%1").arg(i + 1));
      g->addWidget(CKVisita[i], 0, i + 1);
      g->addWidget(CKEntrega[i], 1, i + 1);
    }
  }
  PVisitas->hide();
  DBMemo1->hide();
  // The filter has to be on the memo itself: its FocusOut event is the moment the observations are
  // written.
  DBMemo1->installEventFilter(this);
  // The observations are typed in their memo editor, not in the cell.
  DBGSucursales->modelo()->celda_editable = [](int, const QString& c) { return c != "CLSU_OBS"; };

  auto* pagina_impuestos = new QWidget;
  construir(
      pagina_impuestos,
      fila({columna({formulario({
                         {"Porcentaje retención:", fila({campo(ERtefte, "ERtefte", pct), etiqueta("Base mínima:"),
                                                         campo(ERtftebase, "ERtftebase", pct)})},
                         {"Porcentaje ReteIVA:", fila({campo(ERteiva, "ERteiva", pct), etiqueta("Base mínima:"),
                                                       campo(ERtivabase, "ERtivabase", pct)})},
                         {"Porcentaje ReteICA:", fila({campo(ERteica, "ERteica", pct), etiqueta("Base mínima:"),
                                                       campo(ERticabase, "ERticabase", pct)})},
                         {"Porcentaje Ret CREE:", campo(ERtcree, "ERtcree", pct)},
                         {"Responsabilidades", fila({campo(ERespRut, "ERespRut", {.solo_lectura = true}).estirar(1),
                                                     boton_lado(BResponsabilidades, "BResponsabilidades")})},
                         {"", nuevo<QListWidget>(LResponsabilidades, "LResponsabilidades",
                                                 [](QListWidget* l) {
                                                   // In this mode a click switches one line on or off
                                                   // and leaves the others, so several can be chosen
                                                   // without holding a key.
                                                   l->setSelectionMode(QAbstractItemView::MultiSelection);
                                                   l->addItems(kResponsabilidades);
                                                 })},
                     }),
                     estirar()})
                .estirar(1),
            columna({formulario({
                         {"Act. Economica:", campo(EActividad, "EActividad", {.ancho = 90, .largo = 10})},
                         {"Régimen:", lista(CBRegimen, "CBRegimen")},
                         {"Det.Imp:", lista(CBDettrib, "CBDettrib")},
                         {"Ident. DIAN:", fila({campo(ENitconta, "ENitconta", {.ancho = 150, .largo = 20}),
                                                campo(EDvdian, "EDvdian", {.ancho = 30, .largo = 1}), estirar()})},
                         {"Medio entrega FE:", lista(CBCanalfe, "CBCanalfe")},
                         {"Forma pago FE:", lista(CBFormap, "CBFormap")},
                     }),
                     // Two columns of flags: in one, the column does not fit the tab at 1366x768.
                     rejilla({{casilla(CKExento, "CKExento", "Exento de IVA"),
                               casilla(CKNotificar, "CKNotificar", "Notificar factura electrónica")},
                              {casilla(CKSimplifica, "CKSimplifica", "Régimen Simple"),
                               casilla(CKAutoretica, "CKAutoretica", "Autoretenedor de ICA")},
                              {casilla(CKContado, "CKContado", "Factura electrónica Contado"), nada()}}),
                     estirar()})
                .estirar(1)}));

  auto* pagina_cuentas = new QWidget;
  construir(
      pagina_cuentas,
      columna(
          {rejilla({
               {nada(), etiqueta("Dec.2649"), etiqueta("NIIF")},
               {etiqueta("Cartera:"), campo(ECtacliente, "ECtacliente", cta), campo(ECtaclieniif, "ECtaclieniif", cta)},
               {etiqueta("Ventas:"), campo(ECtaventa, "ECtaventa", cta), campo(ECtavtaniif, "ECtavtaniif", cta)},
               {etiqueta("Retencion fuente:"), campo(ECtartfte, "ECtartfte", cta),
                campo(ECtarftniif, "ECtarftniif", cta)},
               {etiqueta("Retención I.V.A.:"), campo(ECtartiva, "ECtartiva", cta),
                campo(ECtarivaniif, "ECtarivaniif", cta)},
               {etiqueta("Retención ICA:"), campo(ECtartica, "ECtartica", cta),
                campo(ECtaricaniif, "ECtaricaniif", cta)},
               {etiqueta("Retención CREE:"), campo(ECtarcree, "ECtarcree", cta),
                campo(ECtarcreeniif, "ECtarcreeniif", cta)},
           }),
           estirar()}));

  auto* pagina_otros = new QWidget;
  auto vr = Opciones{.ancho = 130, .monto = true};
  construir(
      pagina_otros,
      columna({grupo(GSagrilaft, "GSagrilaft", "SAGRILAFT",
                     formulario({
                         {"Fecha:", campo(EFecautdat, "EFecautdat", {.ancho = 100})},
                         {"Actualizado por:", campo(EEncautdat, "EEncautdat", {.largo = 60})},
                         {"Vr. Activos:", campo(EVractivo, "EVractivo", vr)},
                         {"Vr. Pasivos:", campo(EVrpasivo, "EVrpasivo", vr)},
                         {"Vr. Patrimonio:", campo(EVrpatrimo, "EVrpatrimo", vr)},
                         {"Vr. Ingresos:", campo(EVringreso, "EVringreso", vr)},
                         {"Vr. Egresos:", campo(EVregresos, "EVregresos", vr)},
                     })),
               grupo(GRevalid, "GRevalid", "REVALID", fila({casilla(CKRevalid, "CKRevalid", "Reportar Revalid")})),
               estirar()}));

  // Kept as a member because FormCreate shows or hides its tab according to an option; the other
  // pages are local to the constructor.
  TabMensualidades = new QWidget;
  construir(TabMensualidades,
            columna({fila({etiqueta("Año:"),
                           nuevo<QSpinBox>(SEAno, "SEAno", [](QSpinBox* s) { s->setRange(2000, 2100); }), estirar()}),
                     control(DBGMeses, "DBGMeses").estirar(1)}));

  // The import box and the history panel share this page with the grid and stay hidden until asked
  // for. The page itself has no member: F7 and FormActivate find it as GImportar->parentWidget(),
  // so the box has to remain a direct child of it.
  auto* pagina_comisiones = new QWidget;
  construir(pagina_comisiones,
            columna({control(DBGComisiones->con_pie_y_navegador("PComisiones")).estirar(1),
                     grupo(GImportar, "GImportar", "Importación de artículos y costos por proveedor",
                           columna({fila({etiqueta("Archivo:"), campo(EArchivo, "EArchivo").estirar(1),
                                          boton(BExaminar, "BExaminar", "Examinar")}),
                                    nuevo(PBImportar, "PBImportar"),
                                    fila({boton(AdvGlowButton7, "AdvGlowButton7", "F2: Importar"), estirar(),
                                          boton(BSalirImportar, "BSalirImportar", "Esc:Salir")})})),
                     panel(PCambios, "PCambios",
                           columna({control(DBGCambios, "DBGCambios").estirar(1),
                                    fila({control(DBNavCambios, "DBNavCambios"), estirar(),
                                          boton(BCerrarCambios, "BCerrarCambios", "Cerrar")})}))}));
  // The history is read only: its navigator only moves, its grid sorts and filters.
  for (QToolButton* b : {DBNavCambios->Insertar, DBNavCambios->Borrar, DBNavCambios->Cancelar}) b->hide();
  DBGCambios->setSortingEnabled(true);
  GImportar->hide();
  PCambios->hide();

  auto* pagina_instrucciones = new QWidget;
  construir(pagina_instrucciones, columna({formulario({
                                               {"Inst. pedido:", campo(EInstPedido, "EInstPedido", {.largo = 255})},
                                               {"Inst. factura:", campo(EInstFactura, "EInstFactura", {.largo = 255})},
                                               {"Inst. Cartera:", campo(EInstCartera, "EInstCartera", {.largo = 255})},
                                               {"Inst. Remisión:", campo(EInstRem, "EInstRem", {.largo = 300})},
                                           }),
                                           estirar()}));

  // The captions are more than titles: derechos() compares them as text to decide which pages can
  // be used. Renaming "Impuestos" here alone would make it fall into another branch there and
  // change who may edit the page.
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  PageControl1->addTab(pagina_cartera, "Cartera");
  PageControl1->addTab(pagina_contactos, "Contactos");
  PageControl1->addTab(pagina_sucursales, "Sucursales");
  PageControl1->addTab(pagina_impuestos, "Impuestos");
  PageControl1->addTab(pagina_cuentas, "Contabilización");
  PageControl1->addTab(TabMensualidades, "Mensualidades");
  PageControl1->addTab(pagina_otros, "Otros datos");
  PageControl1->addTab(pagina_comisiones, "Comisiones");
  PageControl1->addTab(pagina_instrucciones, "Instrucciones");

  construir(
      this,
      columna(
          {
              fila({formulario(
                        {
                            {"N.I.T.:", fila({campo(ENit, "ENit", {.ancho = 150, .solo_lectura = true}),
                                              etiqueta("DV:"), campo(EDv, "EDv", {.ancho = 30, .largo = 1}),
                                              etiqueta("Tipo:"), lista(CBTipoid, "CBTipoid").estirar(1)})},
                            {"Razon social:", campo(ENombre, "ENombre", {.largo = 100})},
                            {"1er. apellido:",
                             fila({campo(EApellido1, "EApellido1", {.largo = 40}), etiqueta("2do. apellido:"),
                                   campo(EApellido2, "EApellido2", {.largo = 40})})},
                            {"1er. nombre:", fila({campo(ENombre1, "ENombre1", {.largo = 40}), etiqueta("2do. nombre:"),
                                                   campo(ENombre2, "ENombre2", {.largo = 40})})},
                            {"Dirección:", campo(EDireccion, "EDireccion", {.largo = 140})},
                            {"Ciudad:", fila({lista(CBCiudad, "CBCiudad").estirar(1), boton_lado(BCiudad, "BCiudad")})},
                            {"País:", fila({lista(CBPais, "CBPais").estirar(1), boton_lado(BPais, "BPais")})},
                        })
                        .estirar(3),
                    formulario({
                                   {"Teléfonos:", campo(ETelefono, "ETelefono", {.largo = 40})},
                                   {"Whatsapp:", fila({campo(EFax, "EFax", {.largo = 40}).estirar(1),
                                                       boton_lado(BMensaje, "BMensaje", "m")})},
                                   {"Celular:", campo(ECelular, "ECelular", {.largo = 40})},
                                   {"Contacto/Razón social:", campo(EContacto, "EContacto", {.largo = 60})},
                                   {"e-mail:", fila({campo(EEmail, "EEmail", {.largo = 100}).estirar(1),
                                                     boton_lado(SpeedButton6, "SpeedButton6", "@")})},
                                   {"Email F.E.:", campo(EEmailfe, "EEmailfe", {.largo = 100})},
                                   {"Observaciones ", campo(EObs, "EObs", {.largo = 500})},
                                   {"Z.P.:", fila({campo(EZonapostal, "EZonapostal", {.ancho = 90, .largo = 8}),
                                                   etiqueta("Matrícula:"),
                                                   campo(EMatricula, "EMatricula", {.largo = 20}).estirar(1)})},
                               })
                        .estirar(2)}),
              panel(PMensaje, "PMensaje",
                    fila({etiqueta("Enviar mensaje"),
                          nuevo<QPlainTextEdit>(EMensaje, "EMensaje",
                                                [](QPlainTextEdit* t) {
                                                  t->setTabChangesFocus(true);
                                                  t->setMaximumHeight(60);
                                                })
                              .estirar(1),
                          boton(AdvGlowButton13, "AdvGlowButton13", "Enviar"),
                          boton(BCerrarMensaje, "BCerrarMensaje", "x")})),
              control(PageControl1).estirar(1),
              etiqueta(LModificado, "LModificado", "Ult.modificación:"),
              panel(Panel2, "Panel2",
                    fila({boton(SBGrabar, "SBGrabar", "F2: Grabar"), boton(SBUbicacion, "SBUbicacion", "F5: Ubicación"),
                          boton(AdvGlowButton5, "AdvGlowButton5", "F7:Importar"),
                          boton(AdvGlowButton9, "AdvGlowButton9", "F8:Variación"),
                          boton(SBNotas, "SBNotas", "F8:Notas"), boton(SBDoctos, "SBDoctos", "F8:Doctos"),
                          boton(Button1, "Button1", "COVINOC", {.oculto = true}), estirar(),
                          boton(SBSalir, "SBSalir", "Esc:Salir")})),
          },
          4));
  // Hidden after construir, as the pointers have no object before it. The message panel and the
  // two lists are shown by their buttons.
  PMensaje->hide();
  LConvenios->hide();
  LResponsabilidades->hide();

  // Pairs of control and TERCEROS column, bound in the loop below. The twelve account fields among
  // them are listed again in eventFilter for the double click, where the same control has to go
  // with the same column.
  const std::pair<QLineEdit*, const char*> textos[] = {{ENit, "TERC_NIT"},
                                                       {EDv, "TERC_DV"},
                                                       {ENombre, "TERC_NOM"},
                                                       {EApellido1, "TERC_APELLIDO1"},
                                                       {EApellido2, "TERC_APELLIDO2"},
                                                       {ENombre1, "TERC_NOMBRE1"},
                                                       {ENombre2, "TERC_NOMBRE2"},
                                                       {EDireccion, "TERC_DIR"},
                                                       {ETelefono, "TERC_TEL"},
                                                       {EFax, "TERC_FAX"},
                                                       {ECelular, "TERC_CEL"},
                                                       {EContacto, "TERC_CONTACTO"},
                                                       {EEmail, "TERC_EMAIL"},
                                                       {EEmailfe, "TERC_EMAILFE"},
                                                       {EObs, "TERC_OBS"},
                                                       {ERespRut, "TERC_RESPRUT"},
                                                       {ECtacliente, "TERC_CTACLIENTE"},
                                                       {ECtaventa, "TERC_CTAVENTA"},
                                                       {ECtartfte, "TERC_CTARTFTE"},
                                                       {ECtartiva, "TERC_CTARTIVA"},
                                                       {ECtartica, "TERC_CTARTICA"},
                                                       {ECtarcree, "TERC_CTARCREE"},
                                                       {ECtaclieniif, "TERC_CTACLIENIIF"},
                                                       {ECtavtaniif, "TERC_CTAVTANIIF"},
                                                       {ECtarftniif, "TERC_CTARFTENIIF"},
                                                       {ECtarivaniif, "TERC_CTARIVANIIF"},
                                                       {ECtaricaniif, "TERC_CTARICANIIF"},
                                                       {ECtarcreeniif, "TERC_CTARCREENIIF"},
                                                       {EZonapostal, "TERC_ZONAPOSTAL"},
                                                       {EMatricula, "TERC_MATRICULA"},
                                                       {EActividad, "TERC_ACTIVIDAD"},
                                                       {ENitconta, "TERC_NITCONTA"},
                                                       {EDvdian, "TERC_DVDIAN"},
                                                       {EFecautdat, "TERC_FECAUTDAT"},
                                                       {EEncautdat, "TERC_ENCAUTDAT"},
                                                       {EVractivo, "TERC_VRACTIVO"},
                                                       {EVrpasivo, "TERC_VRPASIVO"},
                                                       {EVrpatrimo, "TERC_VRPATRIMO"},
                                                       {EVringreso, "TERC_VRINGRESO"},
                                                       {EVregresos, "TERC_VREGRESOS"}};
  for (const auto& [e, c] : textos) enlaces->campo(e, c);
  // The same for CLIENTES. EConvenios is bound though it is read-only: its text is the list of ids
  // that escribir_lista puts in CLIE_CONVENIOS, shown here after the write.
  const std::pair<QLineEdit*, const char*> textos_cli[] = {{ECodigo, "CLIE_COD"},
                                                           {ECupo, "CLIE_CUPO"},
                                                           {EDias, "CLIE_DIAS"},
                                                           {EDtomax, "CLIE_DTOMAX"},
                                                           {EConvenios, "CLIE_CONVENIOS"},
                                                           {EMailcart, "CLIE_MAILCART"},
                                                           {ERtefte, "CLIE_RTEFTE"},
                                                           {ERteiva, "CLIE_RTEIVA"},
                                                           {ERteica, "CLIE_RTEICA"},
                                                           {EInstPedido, "CLIE_PEDIDOS"},
                                                           {EInstFactura, "CLIE_INSTRUCCIONES"},
                                                           {EInstCartera, "CLIE_INSTCARTERA"},
                                                           {EInstRem, "CLIE_INSTREM"},
                                                           {EFecha, "CLIE_FECHA"},
                                                           {EAniv, "CLIE_ANIV"},
                                                           {ERtcree, "CLIE_RTCREE"},
                                                           {ERtftebase, "CLIE_RTFTEBASE"},
                                                           {ERtivabase, "CLIE_RTIVABASE"},
                                                           {ERticabase, "CLIE_RTICABASE"}};
  for (const auto& [e, c] : textos_cli) enlaces_cli->campo(e, c);
  const std::pair<QLineEdit*, const char*> mas_cli[] = {
      {EDtopor, "CLIE_DTOPOR"},     {EDtofpor, "CLIE_DTOFPOR"},   {ERecargo, "CLIE_RECARGO"},
      {ECalifica, "CLIE_CALIFICA"}, {EDiasbloq, "CLIE_DIASBLOQ"}, {EDiasremp, "CLIE_DIASREMP"},
      {EDiafac, "CLIE_DIAFAC"},     {EValormes, "CLIE_VALORMES"}, {ENotifica, "CLIE_NOTIFICA"}};
  for (const auto& [e, c] : mas_cli) enlaces_cli->campo(e, c);
  // What each amount and number holds decides what it takes: the discounts, surcharge and withholdings are percents
  // (the ICA one too, 0.966 in the demo), the days are counts.
  using kv::ClaseMonto;
  const std::pair<QLineEdit*, ClaseMonto> clases_cli[] = {
      {ECupo, ClaseMonto::Monto},         {EDias, ClaseMonto::Cantidad},     {EDtomax, ClaseMonto::Porcentaje},
      {ERtefte, ClaseMonto::Porcentaje},  {ERteiva, ClaseMonto::Porcentaje}, {ERteica, ClaseMonto::Porcentaje},
      {ERtcree, ClaseMonto::Porcentaje},  {ERtftebase, ClaseMonto::Monto},   {ERtivabase, ClaseMonto::Monto},
      {ERticabase, ClaseMonto::Monto},    {EDtopor, ClaseMonto::Porcentaje}, {EDtofpor, ClaseMonto::Porcentaje},
      {ERecargo, ClaseMonto::Porcentaje}, {EDiasbloq, ClaseMonto::Cantidad}, {EDiasremp, ClaseMonto::Cantidad},
      {EDiafac, ClaseMonto::Cantidad},    {EValormes, ClaseMonto::Monto}};
  for (const auto& [e, clase] : clases_cli) enlaces_cli->clase_monto(e, clase);
  // The SAGRILAFT figures are sums of money; the equity may be below zero.
  for (QLineEdit* e : {EVractivo, EVrpasivo, EVringreso, EVregresos}) enlaces->clase_monto(e, ClaseMonto::Monto);
  enlaces->clase_monto(EVrpatrimo, ClaseMonto::MontoSigno);
  enlaces_cli->casilla(CKDetalle, "CLIE_DETALLE");
  enlaces_cli->casilla(CKResaltar, "CLIE_RESALTAR");
  enlaces_cli->casilla(CKFlete, "CLIE_FLETE");
  enlaces_cli->casilla(CKAutoretica, "CLIE_AUTORETICA");
  enlaces_cli->casilla(CKContado, "CLIE_CONTADO");
  enlaces_cli->casilla(CKRevalid, "CLIE_REVALID");
  enlaces->casilla(CKExento, "TERC_EXENTO");
  enlaces->casilla(CKNotificar, "TERC_NOTIFICAR");
  enlaces->casilla(CKSimplifica, "TERC_SIMPLIFICA");
  enlaces->lista(CBRegimen, "TERC_REGIMEN",
                 {{"48", "Impueso sobre las ventas - IVA"}, {"49", "No responsable de IVA"}});
  enlaces->lista(CBDettrib, "TERC_DETTRIB", {{"01", "IVA"}, {"04", "INC"}, {"ZA", "IVA e INC"}, {"ZZ", "No aplica"}});
  // The first of each pair is what the column stores: numbers in this list, texts such as "48" or
  // "ZA" in the two above.
  enlaces_cli->lista(CBCanalfe, "CLIE_CANALFE",
                     {{0, "Correo"}, {1, "Recepción"}, {2, "Interoperabilidad"}, {3, "Whatsapp"}, {4, "Telegram"}});
  // A list bound to a dataset: the CLIENTES column, the source set, its key column and a function
  // that gives the text of a source row. The sources are still closed here, so the lists are
  // filled by recargar once they are open.
  enlaces_cli->lista(CBFormap, "CLIE_FORMAP", CFormas, "FOPA_ID",
                     [](const kv::ClientDataSet& ds, int f) { return texto_de(ds, f, "MEPA_NOMBRE"); });
  enlaces_cli->lista(CBSubzona, "SUBZ_COD", CSubzonas, "SUBZ_COD",
                     [](const kv::ClientDataSet& ds, int f) { return texto_de(ds, f, "SUBZ_NOMBRE"); });
  enlaces_cli->lista(CBSector, "SECT_COD", CSectores, "SECT_COD",
                     [](const kv::ClientDataSet& ds, int f) { return texto_de(ds, f, "SECT_NOMBRE"); });
  // For the double click, which opens the chart of accounts on the field's column.
  for (QLineEdit* e : {ECtacliente, ECtaventa, ECtartfte, ECtartiva, ECtartica, ECtarcree, ECtaclieniif, ECtavtaniif,
                       ECtarftniif, ECtarivaniif, ECtaricaniif, ECtarcreeniif})
    e->installEventFilter(this);
  // For FocusOut, which writes the lines chosen in the list and hides it.
  LConvenios->installEventFilter(this);
  LResponsabilidades->installEventFilter(this);
  enlaces_cli->lista(CBGrupo, "GRCA_COD", CGrupos, "GRCA_COD",
                     [](const kv::ClientDataSet& ds, int f) { return texto_de(ds, f, "GRCA_NOMBRE"); });
  enlaces_cli->lista(CBCanal, "CLIE_CANAL", CCanales, "CANA_COD",
                     [](const kv::ClientDataSet& ds, int f) { return texto_de(ds, f, "CANA_NOM"); });
  enlaces_cli->lista(CBSegmento, "SEGM_COD", CSegmentos, "SEGM_COD",
                     [](const kv::ClientDataSet& ds, int f) { return texto_de(ds, f, "SEGM_NOMBRE"); });
  enlaces->lista(CBTipoid, "TERC_TIPOID", CTipos, "TIID_COD",
                 [](const kv::ClientDataSet& ds, int f) { return texto_de(ds, f, "TIID_NOM"); });
  enlaces->lista(CBCiudad, "CIUD_COD", CCiudades, "CIUD_COD",
                 [](const kv::ClientDataSet& ds, int f) { return texto_de(ds, f, "CIUD_NOM"); });
  enlaces->lista(CBPais, "PAIS_ID", CPaises, "PAIS_ID",
                 [](const kv::ClientDataSet& ds, int f) { return texto_de(ds, f, "PAIS_NOM"); });
  // The salesperson's and the collector's names read whole ("VENDEDOR PRINCIPAL"), not cut to the column's room.
  for (QComboBox* c : {CBVendedor, CBCobrador}) {
    c->setMinimumContentsLength(20);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  }
  enlaces_cli->lista(CBVendedor, "VEND_COD", CVendedores, "VEND_COD",
                     [](const kv::ClientDataSet& ds, int f) { return texto_de(ds, f, "VEND_NOMBRE"); });
  enlaces_cli->lista(CBCobrador, "COBR_COD", CCobradores, "COBR_COD",
                     [](const kv::ClientDataSet& ds, int f) { return texto_de(ds, f, "COBR_NOM"); });
  enlaces_cli->lista(CBZona, "ZONA_COD", CZonas, "ZONA_COD",
                     [](const kv::ClientDataSet& ds, int f) { return texto_de(ds, f, "ZONA_NOM"); });
  enlaces_cli->lista(CBLista, "LIPR_COD", CListas, "LIPR_COD",
                     [](const kv::ClientDataSet& ds, int f) { return texto_de(ds, f, "LIPR_NOM"); });
  // Both change handlers return at once while cargando_ is set, so that loading a record does not
  // set off what a user's change would, such as the question about the new zone's accounts.
  enlaces->al_cambiar = [this](const QString& c) { campo_cambiado(c); };
  enlaces_cli->al_cambiar = [this](const QString& c) { campo_cliente_cambiado(c); };
  enlaces_cli->al_editar = [this] { editar_cliente(); };
  // `clicked` comes from the user, not from setChecked, so leer_registro can show the stored state
  // without putting the row in edit. The buttons write "A", "N" or "I".
  for (QRadioButton* r : {RBActivo, RBNovender, RBInactivo})
    connect(r, &QRadioButton::clicked, this, [this] {
      kv::proteger([this] {
        editar_cliente();
        CCliente->set_valor("CLIE_ESTADO", RBActivo->isChecked() ? "A" : RBNovender->isChecked() ? "N" : "I");
      });
    });

  // --- detail sets ---------------------------------------------------------------------------------------
  CCliente->al_nuevo_registro = [this](kv::ClientDataSet& ds) {
    ds.set_valor("TERC_NIT", nit_);
    ds.set_valor("CLIE_COD", nit_);
    ds.set_valor("CLIE_ESTADO", "A");
    for (const char* c : {"CLIE_RTEFTE", "CLIE_RTEIVA", "CLIE_RTEICA"})
      ds.set_valor(c, QVariant::fromValue(kv::Decimal()));
    ds.set_valor("CLIE_VERSION", 0);
  };
  // A new branch starts with the customer's city, salesperson, collector and exemption, shown at
  // once in the new line. Without a flag in TERC_EXENTO the branch is not exempt.
  CSucursales->al_nuevo_registro = [this](kv::ClientDataSet& ds) {
    ds.set_valor("TERC_NIT", nit_);
    ds.set_valor("CLSU_CIUDAD", CTercero->valor("TERC_CIU"));
    ds.set_valor("VEND_COD", CCliente->valor("VEND_COD"));
    ds.set_valor("COBR_COD", CCliente->valor("COBR_COD"));
    ds.set_valor("CLSU_EXENTO", CTercero->texto("TERC_EXENTO").isEmpty() ? "N" : CTercero->texto("TERC_EXENTO"));
    ds.set_valor("CLSU_ACTIVO", "S");
  };
  // A branch without code is dropped silently: the row is cancelled first, then Abortar stops the
  // post. Any other row has its blanks filled from the customer. Example: code 2 typed with just
  // an address keeps that address and takes the customer's name, city, phone, salesperson,
  // collector and zone.
  CSucursales->antes_grabar = [this](kv::ClientDataSet& ds) {
    if (vacio(ds.valor("CLCU_COD"))) {
      ds.cancelar();
      throw kv::Abortar();
    }
    const std::pair<const char*, QVariant> de_tercero[] = {
        {"CLSU_NOMBRE", CTercero->valor("TERC_NOM")}, {"CLSU_DIR", CTercero->valor("TERC_DIR")},
        {"CLSU_CIUDAD", CTercero->valor("TERC_CIU")}, {"CLSU_TEL", CTercero->valor("TERC_TEL")},
        {"VEND_COD", CCliente->valor("VEND_COD")},    {"COBR_COD", CCliente->valor("COBR_COD")},
        {"ZONA_COD", CCliente->valor("ZONA_COD")}};
    // Tested field by field, so a value typed in the branch is kept whatever the customer has.
    for (const auto& [c, v] : de_tercero)
      if (vacio(ds.valor(c))) ds.set_valor(c, v);
  };
  // Numbers go up from the highest one in use, counted in preparar_edicion: after items 1, 2 and 5
  // the next is 6. A line given up leaves a gap, since the counter does not go back.
  CContactos->al_nuevo_registro = [this](kv::ClientDataSet& ds) {
    ds.set_valor("TERC_NIT", nit_);
    ds.set_valor("TECC_ITEM", ++contactos_);
  };
  CComisiones->al_nuevo_registro = [this](kv::ClientDataSet& ds) {
    ds.set_valor("TERC_NIT", nit_);
    // The commission goes to the branch the branches' grid stands on; with no branches the code
    // stays blank and has to be typed.
    if (CSucursales->activo() && !CSucursales->vacio()) ds.set_valor("CLSU_COD", CSucursales->valor("CLCU_COD"));
  };
  // The article's description, shown beside its code.
  CComisiones->agregar_calculado("ARTI_DES", QMetaType::QString, "Descripción");
  // Fills the computed column from the article's code; a blank code gives a blank description
  // without asking fdmArt.
  CComisiones->al_calcular = [](kv::ClientDataSet& ds) {
    QString d;
    const QString articulo = kv::texto_valor(ds.valor("ARTI_COD")).trimmed();
    if (!articulo.isEmpty()) fdmArt->desc_articulo(articulo, d);
    ds.set_valor("ARTI_DES", d);
  };
  DBGComisiones->modelo()->celda_editable = [](int, const QString& c) { return c != "ARTI_DES"; };
  // The commissions and a branch's surcharge are percents, its last invoicing day a count.
  for (const char* c : {"CCAR_COMVTA", "CCAR_COMCOB"}) DBGComisiones->modelo()->montos[c] = kv::ClaseMonto::Porcentaje;
  DBGSucursales->modelo()->montos["CLSU_RECARGO"] = kv::ClaseMonto::Porcentaje;
  DBGSucursales->modelo()->montos["CLSU_DIAMESMAX"] = kv::ClaseMonto::Cantidad;
  // Article and branch are both part of the row's key, so a line that lacks either is cancelled
  // and its post stopped, without a message.
  CComisiones->antes_grabar = [](kv::ClientDataSet& ds) {
    if (vacio(ds.valor("ARTI_COD")) || vacio(ds.valor("CLSU_COD"))) {
      ds.cancelar();
      throw kv::Abortar();
    }
  };
  DBGSucursales->modelo()->al_cambiar = [this](const QString& c) { campo_sucursal_cambiado(c); };
  // A contact's position: the list shows the texts, the row stores the codes.
  CCargos = new kv::ClientDataSet("CCargos", this);
  // A set in memory, without connection or query. The code goes to TECC_CARGO and the text is
  // shown: a contact stored as "CARTERA" reads "TESORERIA/CARTERA". Changing a code here would
  // leave the contacts already stored with it without a match.
  CCargos->definir_campo({.nombre = "CODIGO", .tipo = QMetaType::QString});
  CCargos->definir_campo({.nombre = "TEXTO", .tipo = QMetaType::QString});
  CCargos->crear();
  for (const auto& [codigo, texto] :
       {std::pair{"PRINCIPAL", "PRINCIPAL"}, std::pair{"CARTERA", "TESORERIA/CARTERA"}, std::pair{"COMPRAS", "COMPRAS"},
        std::pair{"CONTABILIDAD", "CONTABILIDAD"}, std::pair{"RECEPCION", "RECEPCION/SECRETARIA"},
        std::pair{"FINANCIERO", "FINANCIERO"}, std::pair{"GERENCIA", "GERENCIA"}}) {
    CCargos->agregar();
    CCargos->set_valor("CODIGO", codigo);
    CCargos->set_valor("TEXTO", texto);
    CCargos->grabar();
  }
  DBGContactos->modelo()->set_busqueda("TECC_CARGO", {"TECC_CARGO", CCargos, "CODIGO", "TEXTO", {}});
  // What a double click does depends on the column: the observations open the memo, the city opens
  // the cities' window, and the route, visit, delivery and purchase columns open the days' panel.
  // In the other columns nothing is added to the grid's own handling.
  connect(DBGSucursales, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
    kv::proteger([this, i] {
      const QString c = DBGSucursales->modelo()->campo_de_columna(i.column());
      if (c == "CLSU_OBS") {
        // The memo is written back to the set's current row, so the set has to stand on the
        // clicked row before the memo opens; otherwise the text would go to another branch.
        if (!CSucursales->vacio() && CSucursales->posicion() != i.row()) CSucursales->ir_a(i.row());
        DBMemo1->setPlainText(CSucursales->vacio() ? QString() : kv::texto_valor(CSucursales->valor("CLSU_OBS")));
        DBMemo1->show();
        DBMemo1->setFocus(Qt::OtherFocusReason);
      } else if (c == "CLSU_CIUDAD") {
        abrir_hija("Tfciudades");
      } else if (c == "CLSU_RUTA" || c.startsWith("CLSU_DIAS") || c.startsWith("CLSU_SEC") ||
                 c.startsWith("CLSU_SERV") || c == "CLSU_BODCMP" || c == "CLSU_PREFCMP") {
        mostrar_visitas();
      }
    });
  });
  // Opens the article search. The chosen code comes back in fdm->codigo_articulo and is put in the
  // commission row when this window becomes active again.
  connect(DBGComisiones, &QAbstractItemView::doubleClicked, this, [this] {
    kv::proteger([this] {
      fdm->articulos_modo_n = true;
      abrir_hija("TFBuscarti");
    });
  });
  menu_comisiones();

  // --- keys and buttons -------------------------------------------------------------------------------------
  teclas->agregar(Qt::Key_F2, [this] {
    // The days' panel takes F2 first, as its own button says. isHidden() looks at the panel's own
    // state, so an open panel takes the key even while another tab is shown. The right to store is
    // tested here by hand, because this path calls the handler directly and not the button.
    if (!PVisitas->isHidden()) {
      escribir_visitas();
    } else if (SBGrabar->isEnabled()) {
      SBGrabarClick();
    }
  });
  // These keys press their buttons through click(), which does nothing on a disabled button, so no
  // test is needed here. F8 goes to the notes; the variation and the documents are reached by
  // their own buttons.
  teclas->agregar(Qt::Key_F5, [this] { SBUbicacion->click(); });
  teclas->agregar(Qt::Key_F7, [this] { AdvGlowButton5->click(); });
  teclas->agregar(Qt::Key_F8, [this] { SBNotas->click(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBGrabar, [this] { SBGrabarClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
  kv::al_pulsar(Button1, [this] { Button1Click(); });
  kv::al_pulsar(BMensaje, [this] {
    EMensaje->clear();
    PMensaje->show();
    EMensaje->setFocus();
  });
  kv::al_pulsar(AdvGlowButton13, [this] { AdvGlowButton13Click(); });
  kv::al_pulsar(BCerrarMensaje, [this] { PMensaje->hide(); });
  // The child window is told the customer through fdmter->nit_tercero. When it does not open, the
  // NIT is taken back, or the next window that reads the field would open on this customer. Notes
  // and documents follow the same steps.
  kv::al_pulsar(SBUbicacion, [this] {
    fdmter->nit_tercero = nit_;
    if (!abrir_hija("Tfubicacli")) fdmter->nit_tercero.clear();
  });
  kv::al_pulsar(SBNotas, [this] {
    fdmter->nit_tercero = nit_;
    if (!abrir_hija("Tfbuscnotas")) fdmter->nit_tercero.clear();
  });
  kv::al_pulsar(SBDoctos, [this] {
    fdmter->nit_tercero = nit_;
    if (!abrir_hija("Tfdocsterc")) fdmter->nit_tercero.clear();
  });
  // The windows opened by these side buttons edit the lists' tables; FormActivate reads zones,
  // salespeople, collectors, groups and segments again when the user comes back.
  kv::al_pulsar(BCiudad, [this] { abrir_hija("Tfciudades"); });
  kv::al_pulsar(BPais, [this] { abrir_hija("Tfpaises"); });
  kv::al_pulsar(BZona, [this] { abrir_hija("Tfzonas"); });
  kv::al_pulsar(BVendedor, [this] { abrir_hija("Tfvendedores"); });
  kv::al_pulsar(BCobrador, [this] { abrir_hija("Tfcobrador"); });
  kv::al_pulsar(BConvenios2, [this] { abrir_hija("TfConvcart"); });
  kv::al_pulsar(BGrupo, [this] { abrir_hija("TfGrupsCart"); });
  kv::al_pulsar(BCanal, [this] { abrir_hija("Tfcanalcli"); });
  kv::al_pulsar(BSegmento, [this] { abrir_hija("TfSegmentos"); });
  // The first press opens the list, the second writes its choice. Moving to another control does
  // the same through eventFilter, so the choice does not depend on this button.
  kv::al_pulsar(BConvenios, [this] {
    if (LConvenios->isVisible()) {
      escribir_lista(LConvenios);
    } else {
      LConvenios->show();
      LConvenios->setFocus();
    }
  });
  kv::al_pulsar(BResponsabilidades, [this] {
    if (LResponsabilidades->isVisible()) {
      escribir_lista(LResponsabilidades);
    } else {
      LResponsabilidades->show();
      LResponsabilidades->setFocus();
    }
  });
  kv::al_pulsar(SpeedButton1, [this] { abrir_correo(true); });
  kv::al_pulsar(SpeedButton6, [this] { abrir_correo(false); });
  kv::al_pulsar(BContinuarVisitas, [this] { escribir_visitas(); });
  // The box sits on the commissions page, so that page is brought to the front as well; otherwise
  // the focus would go to a field on a page that is not shown.
  kv::al_pulsar(AdvGlowButton5, [this] {
    GImportar->show();
    PageControl1->setCurrentIndex(PageControl1->indexOf(GImportar->parentWidget()));
    EArchivo->setFocus();
  });
  kv::al_pulsar(BExaminar, [this] {
    const QString r = kv::dialogos().archivo_abrir(
        this, "Archivo", QString(), "Archivos de texto (*.txt);;Archivos de valores separados por comas (*.csv)");
    // A cancelled dialog gives an empty name, and then the file typed before stays.
    if (!r.isEmpty()) EArchivo->setText(r);
  });
  kv::al_pulsar(AdvGlowButton7, [this] { AdvGlowButton7Click(); });
  kv::al_pulsar(BSalirImportar, [this] { GImportar->hide(); });
  kv::al_pulsar(AdvGlowButton9, [this] { AdvGlowButton9Click(); });
  kv::al_pulsar(BCerrarCambios, [this] {
    PCambios->hide();
    CCambios->cerrar();
  });
  connect(SEAno, &QSpinBox::valueChanged, this, [this] { kv::proteger([this] { cargar_meses(); }); });
}

// Prepares the window and returns false when the NIT has no TERCEROS row. The order counts: the
// lists are opened and loaded before leer_registro selects values in them, and the NIT is read
// from fdmter by the salespeople's and collectors' queries before it is cleared. The rights come
// last, on pages already filled.
bool Tfmodcliente::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel2);
  auto conf = [](const char* m, const char* c, const char* p) { return fdm->configuracion(m, c, p).trimmed(); };
  // Here the option has to read "SI" to lock the code; any other text leaves it editable.
  const bool codigo_auto =
      conf("CARTERA", "CLIENTES", "ASIGNAR CODIGO DEL CLIENTE AUTOMATICAMENTE COMO CONSECUTIVO") == "SI";
  ECodigo->setReadOnly(codigo_auto);
  obligatorios_ =
      conf("CONTABILIDAD", "TERCEROS", "DATOS DE DIRECCION, CIUDAD, PAIS, TELEFONO Y MAIL OBLIGATORIOS") == "SI";
  // The opposite reading: the check digit is locked just by "NO", so a blank or unexpected setting
  // leaves it editable.
  const bool dv_fijo = conf("CONTABILIDAD", "TERCEROS", "PERMITIR MODIFICAR DIGITO DE VERIFICACION DEL NIT") == "NO";
  EDv->setReadOnly(dv_fijo);
  // The user's right is asked for when the option is "SI"; without the option the observations can
  // be edited by whoever opens the window.
  if (conf("CARTERA", "GENERAL", "CONTROLAR ACCESO AL CAMPO DE OBSERVACIONES DEL CLIENTE") == "SI")
    EObs->setReadOnly(!fdm->valide_acceso("CARTERA", 4));
  // With one code for both roles the collector cannot be chosen apart: the box is disabled and the
  // two change handlers copy the salesperson's code, for the customer and for a branch.
  unificados_ = conf("CARTERA", "COMISIONES", "UNIFICAR CODIGOS DE VENDEDORES Y COBRADORES") == "SI";
  CBCobrador->setEnabled(!unificados_);

  const int suc = fdm->sucursal;
  const bool filtrar_zonas = conf("CARTERA", "GENERAL", "FILTRAR ZONAS DE CARTERA POR AGENCIAS") == "SI";
  // Zones are filtered by branch if the option says so, and 0 asks for the whole table;
  // salespeople, collectors and price lists take the user's branch without an option.
  CZonas->set_parametro("SUC", filtrar_zonas ? suc : 0);
  CVendedores->set_parametro("SUC", suc);
  CCobradores->set_parametro("SUC", suc);
  // Taken from fdmter and not from nit_, which gets its value further down. The NIT lets these
  // queries include the customer's present salesperson and collector even when they belong to
  // another branch or are no longer active.
  for (auto* ds : {CVendedores, CCobradores}) ds->set_parametro("NIT", fdmter->nit_tercero.trimmed());
  CListas->set_parametro("SUC", suc);
  for (auto* ds : {CTipos, CCiudades, CPaises, CZonas, CVendedores, CCobradores, CListas, CGrupos, CCanales, CSegmentos,
                   CFormas, CGruposSuc})
    ds->abrir();
  // The combo boxes were bound while their sources were closed, so they are filled now that the
  // rows are there.
  enlaces_cli->recargar(CBFormap);
  for (QComboBox* c : {CBTipoid, CBCiudad, CBPais}) enlaces->recargar(c);
  for (QComboBox* c : {CBVendedor, CBCobrador, CBZona, CBLista, CBGrupo, CBCanal, CBSegmento}) enlaces_cli->recargar(c);
  // Lines such as "3:" followed by the agreement's name. The id before the colon is compared with
  // those stored in CLIE_CONVENIOS, so the lines have to be in the list before leer_registro marks
  // the chosen ones.
  for (const auto& f : kv::filas(fdm->Ketrova, "SELECT CNVC_ID, CNCV_NOMBRE FROM CONVENIOS_CARTERA ORDER BY CNVC_ID"))
    LConvenios->addItem(f[0].toString() + ":" + kv::texto_valor(f[1]).trimmed());

  // Taken over and cleared, so that a later window does not find this customer's NIT. From here on
  // nit_ is the key that the detail sets and the new rows use.
  nit_ = fdmter->nit_tercero.trimmed();
  fdmter->nit_tercero.clear();
  CTercero->set_parametro("NIT", nit_);
  CTercero->abrir();
  // Nothing else has been loaded at this point; FormClose copes with it by closing just the sets
  // that are active.
  if (CTercero->vacio()) {
    kv::mostrar("No se encontró el cliente solicitado.");
    return false;
  }
  leer_registro();
  ultimo_cambio();

  const bool mensualidades = conf("FACTURACION", "FACTURAS", "CONTROLAR FACTURACION MENSUAL POR CADA CLIENTE") == "SI";
  // The tab is hidden, not removed, so the positions of the others do not move.
  PageControl1->setTabVisible(PageControl1->indexOf(TabMensualidades), mensualidades);
  if (mensualidades) {
    SEAno->setValue(fdm->hoy().year());
    // Called by hand although a change of year already loads the months: the signal is not sent
    // when the box holds that year beforehand.
    cargar_meses();
  }
  GRevalid->setVisible(conf("CARTERA", "CLIENTES", "REPORTAR A REVALID") == "SI");
  PageControl1->setCurrentIndex(0);
  derechos();
  return true;
}

// Loads the detail sets and shows the whole record; used on opening and again after a save.
// cargando_ keeps the change handlers quiet meanwhile. The binders are marked as stored at the
// very end, because FormCloseQuery asks them whether something changed and values shown later
// would count as edits.
void Tfmodcliente::leer_registro() {
  cargando_ = true;
  // CTercero is not among them: FormCreate opens it and SBGrabarClick refreshes it before calling
  // here.
  for (auto* ds : {CCliente, CSucursales, CContactos, CComisiones}) {
    ds->set_parametro("NIT", nit_);
    ds->abrir();
  }
  DBGContactos->set_columnas({{"TECC_ITEM", "Item"},
                              {"TECC_NOMBRE", "Nombre"},
                              {"TECC_CARGO", "Cargo"},
                              {"TECC_TELEFONOS", "Teléfonos"},
                              {"TECC_EMAIL", "e-mail"},
                              {"TECC_FAX", "Fax"},
                              {"TECC_CEL", "Móvil"}});
  // Two-level titles: the group above, the column below.
  DBGSucursales->set_columnas({{"CLCU_COD", "Código"},
                               {"CLSU_NOMBRE", "Nombre"},
                               {"CLSU_DIR", "Dirección"},
                               {"CLSU_CIUDAD", "Ciudad"},
                               {"CLSU_TEL", "Teléfono"},
                               {"CLSU_EMAIL", "Correo electrónico"},
                               {"CLSU_CONTACTO", "Contacto"},
                               {"VEND_COD", "Vendedor"},
                               {"COBR_COD", "Cobrador"},
                               {"LIPR_COD", "Lista"},
                               {"CLSU_DEC1818", "Art.424-13"},
                               {"ZONA_COD", "Zona"},
                               {"CLSU_SUBZONA", "SubZona"},
                               {"CLSU_SECTOR", "Sector"},
                               {"CLSU_LATI", "Lat."},
                               {"CLSU_LONG", "Lng."},
                               {"GRCA_NOMBRE", "Gr. Cobro"},
                               {"CLSU_MATRICULA", "Matrícula"},
                               {"CLSU_RECARGO", "Recargo"},
                               {"CLSU_EXENTO", "Exento"},
                               {"CLSU_DIAMESMAX", "Dia máx fac"},
                               {"CLSU_FLETE", "Flete"},
                               {"CLSU_VALORMES", "Vr. Mes"},
                               {"CIUD_COD", "Ciudad"},
                               {"CLSU_ZONAP", "ZonaPostal"},
                               {"CLSU_BUSAR", "BusinessArea"},
                               {"CLSU_ACTIVO", "Act."},
                               {"CLSU_OBS", "Observaciones"},
                               {"CLSU_RUTA", "Ruta"},
                               {"CLSU_DIASV", "Visitas\nDia"},
                               {"CLSU_SECV", "Visitas\nSec."},
                               {"CLSU_DIASE", "Entrega\nDias"},
                               {"CLSU_SECE", "Entrega\nSec."},
                               {"CLSU_SERVCMP", "Serv. Compras"},
                               {"CLSU_BODCMP", "Bod"},
                               {"CLSU_PREFCMP", "Pref"}});
  // The cell shows the group's name while the branch stores its GRCA_COD, which is why the column
  // is GRCA_NOMBRE and the field written is another.
  DBGSucursales->modelo()->set_busqueda("GRCA_NOMBRE", {"GRCA_COD", CGruposSuc, "GRCA_COD", "GRCA_NOMBRE", {}});
  DBGSucursales->setColumnHidden(DBGSucursales->modelo()->columna("CLSU_DEC1818"), true);
  // The three purchase columns serve the copy of a sale as a purchase in another database, so they
  // are hidden unless that option is "SI".
  const bool replica =
      fdm->configuracion("FACTURACION", "FACTURAS",
                         "REPLICAR VENTA COMO COMPRA EN LA BASE DE DATOS INDICADA EN LA SUCURSAL DEL CLIENTE")
          .trimmed() == "SI";
  for (const char* c : {"CLSU_SERVCMP", "CLSU_BODCMP", "CLSU_PREFCMP"})
    DBGSucursales->setColumnHidden(DBGSucursales->modelo()->columna(c), !replica);
  DBGComisiones->set_columnas({{"CLSU_COD", "Sucursal"},
                               {"ARTI_COD", "Artículo"},
                               {"ARTI_DES", "Descripción"},
                               {"CCAR_COMVTA", "Com.Venta"},
                               {"CCAR_COMCOB", "Com.Cobro"}});
  DBGSucursales->modelo()->si_no = {"CLSU_EXENTO", "CLSU_ACTIVO"};
  // A third party that is not a customer yet gets its CLIENTES row here, with the defaults of
  // al_nuevo_registro. It is posted to the set and waits for SBGrabarClick; FormClose discards it
  // if the user just looks. The code below can then count on a row being there.
  if (CCliente->vacio()) {
    CCliente->agregar();
    CCliente->grabar();
  }
  // Remembered to tell a real change of zone from the same zone chosen again. The subzones and
  // sectors are loaded now so that their boxes have the stored values to select when
  // enlaces_cli->mostrar runs.
  zona_ = CCliente->texto("ZONA_COD").trimmed();
  cargar_subzonas();
  // The position is chosen on the map ("F5: Ubicación"); shown here with its six decimals.
  const auto pos = kv::filas(fdm->Ketrova,
                             "SELECT CAST(CLIE_LATI AS VARCHAR(24)), CAST(CLIE_LNGT AS VARCHAR(24)) FROM CLIENTES "
                             "WHERE TERC_NIT = ?",
                             {nit_});
  // A CLIENTES row that was just added is not in the table, so the query may give nothing and both
  // fields stay blank.
  ELati->setText(pos.empty() ? QString() : kv::texto_valor(pos[0][0]).trimmed());
  ELngt->setText(pos.empty() ? QString() : kv::texto_valor(pos[0][1]).trimmed());
  // The list is not rebuilt between readings, so the selection is set on every line, on or off;
  // marking just the stored ones would leave earlier choices selected.
  const QStringList convenios = cli::ids_guardados(CCliente->texto("CLIE_CONVENIOS"));
  for (int i = 0; i < LConvenios->count(); ++i)
    LConvenios->item(i)->setSelected(convenios.contains(cli::id_de_linea(LConvenios->item(i)->text())));
  // Any state but "N" or "I", a blank one included, is shown as active. Showing it writes nothing:
  // CLIE_ESTADO changes when a button is clicked.
  const QString estado = CCliente->texto("CLIE_ESTADO").trimmed();
  (estado == "N" ? RBNovender : estado == "I" ? RBInactivo : RBActivo)->setChecked(true);
  enlaces_cli->mostrar();
  preparar_edicion();
  cargando_ = false;
  enlaces->marcar_guardado();
  enlaces_cli->marcar_guardado();
}

// Puts the TERCEROS row in edit and stamps it with the user, finds the highest contact number,
// marks the responsibilities and shows the fields. leer_registro calls it with cargando_ still set
// and after CContactos is open, since its rows are counted here.
void Tfmodcliente::preparar_edicion() {
  if (!CTercero->editando()) CTercero->editar();
  kv::selle_cambio(*CTercero, "TERC_USUARIO", fdm->usuario);
  contactos_ = kv::valor_unico(fdm->Ketrova,
                               "SELECT COALESCE(MAX(TECC_ITEM), 0) FROM TERCEROS_CONTACTOS WHERE TERC_NIT = ?", {nit_})
                   .toInt();
  // The loaded rows are compared as well as the table's maximum, so a number present in just one
  // of the two is not given out again.
  for (int i = 0; i < CContactos->registros(); ++i)
    contactos_ = std::max(contactos_, CContactos->valor(i, "TECC_ITEM").toInt());
  // With false it just enables or disables the parts of the name; the stored names and check digit
  // are not touched by loading.
  tipo_cambiado(false);
  const QStringList resp = cli::ids_guardados(CTercero->texto("TERC_RESPRUT"));
  for (int i = 0; i < LResponsabilidades->count(); ++i)
    LResponsabilidades->item(i)->setSelected(resp.contains(cli::id_de_linea(LResponsabilidades->item(i)->text())));
  enlaces->mostrar();
}

// Enables the save button and the pages according to the module the user works in. FACTURACION has
// its own rights and CAJA leaves the window as built; the rest use those of CARTERA. A page's
// widget is disabled, not its tab, so its contents can still be looked at.
void Tfmodcliente::derechos() {
  const QString modulo = fdm->modulo;
  if (modulo == "FACTURACION") {
    SBGrabar->setEnabled(fdm->valide_acceso("FACTURACION", 10));
    const bool cartera = fdm->valide_acceso("FACTURACION", 13);
    // Anything but "NO" means independent, a blank setting included. When it is "NO", the pages
    // follow the right to the receivables data together.
    const bool independiente =
        fdm->configuracion("CARTERA", "CLIENTES",
                           "DAR ACCESO A PESTANA DE IMPUESTOS INDEPENDIENTE DE ACCESO A DATOS DE CARTERA")
            .trimmed() != "NO";
    const bool crear =
        fdm->configuracion("CARTERA", "CLIENTES",
                           "PERMITIR MODIFICAR SUCURSALES, IMPUESTOS, CONTABILIZACION Y CONTACTOS A USUARIO "
                           "CON ACCESO DE CREAR")
            .trimmed() == "SI";
    // Example with independent pages, without the option in `crear`: "Cartera" and "Otros datos"
    // follow right 13, "Comisiones" follows 210, the five pages from "Sucursales" to
    // "Mensualidades" in the test below are disabled, and "Instrucciones" is left usable by the
    // final branch.
    for (int i = 0; i < PageControl1->count(); ++i) {
      const QString t = PageControl1->tabText(i);
      bool usable = cartera;
      if (independiente) {
        if (t == "Cartera" || t == "Otros datos")
          usable = cartera;
        else if (t == "Comisiones")
          usable = fdm->valide_acceso("FACTURACION", 210);
        else if (t == "Sucursales" || t == "Impuestos" || t == "Contabilización" || t == "Contactos" ||
                 t == "Mensualidades")
          usable = crear;
        else
          usable = true;
      }
      PageControl1->widget(i)->setEnabled(usable);
    }
  } else if (modulo != "CAJA") {
    // Every module but FACTURACION takes the receivables rights.
    SBGrabar->setEnabled(fdm->valide_acceso("CARTERA", 0));
    const bool cartera = fdm->valide_acceso("CARTERA", 3);
    const bool independiente =
        fdm->configuracion("CARTERA", "CLIENTES",
                           "DAR ACCESO A PESTANA DE IMPUESTOS INDEPENDIENTE DE ACCESO A DATOS DE CARTERA")
            .trimmed() != "NO";
    // The same choice with the receivables rights, but without the `crear` option: when the pages
    // are independent, those not named here are usable.
    for (int i = 0; i < PageControl1->count(); ++i) {
      const QString t = PageControl1->tabText(i);
      bool usable = cartera;
      if (independiente) {
        if (t == "Cartera" || t == "Otros datos")
          usable = cartera;
        else if (t == "Comisiones")
          usable = fdm->valide_acceso("CARTERA", 200);
        else
          usable = true;
      }
      PageControl1->widget(i)->setEnabled(usable);
    }
  }
}

// Shows the date, time and user of the last insertion or change in the audit table, for instance
// "Registro: 2025/03/04-10:15:00 CAJA1". Entries of the same date and time are told apart by the
// higher AUDI_ID. Without any, the bare caption replaces what an earlier reading left.
void Tfmodcliente::ultimo_cambio() {
  const auto f =
      kv::filas(fdm->Ketrova,
                "SELECT FIRST 1 AUDI_FECHA, AUDI_HORA, AUDI_USUARIO FROM AUDITORIA WHERE TIDO_COD = 102 AND "
                "AUDI_OPER IN ('U', 'I') AND AUDI_COD = ? ORDER BY AUDI_FECHA DESC, AUDI_HORA DESC, AUDI_ID DESC",
                {nit_});
  if (f.empty()) {
    LModificado->setText("Ult.modificación:");
    return;
  }
  LModificado->setText("Registro: " + f[0][0].toDate().toString("yyyy/MM/dd") + "-" +
                       f[0][1].toTime().toString("HH:mm:ss").left(8) + " " + f[0][2].toString().trimmed());
}

// Reads the chosen year's invoicing for the customer. The titles are applied after opening, when
// the grid has the query's columns to name.
void Tfmodcliente::cargar_meses() {
  CMeses->set_parametro("NIT", nit_);
  CMeses->set_parametro("ANO", SEAno->value());
  CMeses->abrir();
  DBGMeses->titulos = {{"MES", "Mes"}, {"FACTURA", "Factura"}};
  DBGMeses->aplicar_columnas();
}

// Runs whenever the window becomes active, so also on return from a child window: it reads the
// lists that may have been edited there and takes the city or article that was chosen.
void Tfmodcliente::FormActivate() {
  // An activation can come while no customer is loaded; then there is nothing to refresh.
  if (!CTercero->activo()) return;
  for (auto* ds : {CZonas, CVendedores, CCobradores, CGrupos, CSegmentos}) ds->refrescar();
  // Refilling the boxes may lose their selection, so the stored values are shown again afterwards.
  for (QComboBox* c : {CBVendedor, CBCobrador, CBZona, CBGrupo, CBSegmento}) enlaces_cli->recargar(c);
  enlaces_cli->mostrar();
  const QWidget* pagina = PageControl1->currentWidget();
  // The city goes to the branch the grid stands on, provided that the branches' page is in front;
  // the page is recognised as the parent of PVisitas. The field is cleared once used, or the next
  // activation would write the same city again.
  if (!fdmter->codigo_ciudad.trimmed().isEmpty() && pagina == PVisitas->parentWidget() && !CSucursales->vacio()) {
    if (!CSucursales->editando()) CSucursales->editar();
    CSucursales->set_valor("CIUD_COD", fdmter->codigo_ciudad.trimmed());
    // Called by hand because the value is set on the dataset and not typed in the grid, whose
    // model is what reports changes; it fills in the city's name.
    campo_sucursal_cambiado("CIUD_COD");
    fdmter->codigo_ciudad.clear();
  }
  // The article completes the line being typed, or starts a new one when none is in edit. It too
  // is cleared after use.
  if (!fdm->codigo_articulo.trimmed().isEmpty() && pagina == GImportar->parentWidget()) {
    if (!CComisiones->editando()) CComisiones->agregar();
    CComisiones->set_valor("ARTI_COD", fdm->codigo_articulo.trimmed());
    fdm->codigo_articulo.clear();
  }
}

// Does nothing when the row is already in edit, so the handlers can call it before any write to
// CLIENTES.
void Tfmodcliente::editar_cliente() {
  if (!CCliente->editando()) CCliente->editar();
}

// Reacts to a changed TERCEROS field by filling those that depend on it, then shows the row again,
// because the derived values are written to the dataset and not to the controls.
void Tfmodcliente::campo_cambiado(const QString& campo) {
  if (cargando_) return;
  if (campo == "TERC_TIPOID") {
    tipo_cambiado(true);
  } else if (campo == "CIUD_COD") {
    const QString c = CTercero->texto("CIUD_COD").trimmed();
    const bool hay = !c.isEmpty() && CCiudades->localizar("CIUD_COD", c);
    // The name is kept beside the code and cut to 40 characters. A blank or unlisted code clears
    // it, so that the name of the former city does not stay with the new code.
    CTercero->set_valor("TERC_CIU", hay ? QVariant(CCiudades->texto("CIUD_NOM").left(40)) : QVariant());
  } else if (campo == "TERC_EMAILFE") {
    // An address for the electronic invoice switches its notification on; clearing the address
    // leaves the flag as it was.
    if (!CTercero->texto("TERC_EMAILFE").trimmed().isEmpty()) CTercero->set_valor("TERC_NOTIFICAR", "S");
  } else if (campo.startsWith("TERC_CTA")) {
    cuenta_cambiada(campo);
  }
  enlaces->mostrar();
}

// Adapts the form to the identification type. With `mover_foco` the user has just changed it: a
// legal person loses the four parts of the name, the focus goes to the first name field in use and
// the check digit is worked out again. Without it the method stops after enabling the fields, as
// when a record is loaded.
void Tfmodcliente::tipo_cambiado(bool mover_foco) {
  const QString tipo = CTercero->texto("TERC_TIPOID").trimmed();
  const bool juridica = kv::tipo_persona_juridica(fdm->Ketrova, tipo);
  for (QLineEdit* e : {EApellido1, EApellido2, ENombre1, ENombre2}) e->setEnabled(!juridica);
  if (!mover_foco) return;
  if (juridica)
    for (const char* c : {"TERC_APELLIDO1", "TERC_APELLIDO2", "TERC_NOMBRE1", "TERC_NOMBRE2"})
      CTercero->set_valor(c, QVariant());
  (juridica ? ENombre : EApellido1)->setFocus(Qt::OtherFocusReason);
  // The NIT types (codes N and J) take the check digit; any other type loses it.
  if (tipo == "N" || tipo == "J")
    CTercero->set_valor("TERC_DV", fdmter->dv(nit_));
  else
    CTercero->set_valor("TERC_DV", QVariant());
  enlaces->mostrar();
}

// Reacts to a changed CLIENTES field: the zone offers its accounts and reloads the subzones, the
// subzone reloads the sectors, and the salesperson is copied to the collector when the codes are
// unified.
void Tfmodcliente::campo_cliente_cambiado(const QString& campo) {
  if (cargando_) return;
  if (campo == "ZONA_COD") {
    // The tests run from left to right, so the question is asked just for a different zone that
    // exists in the list. localizar also leaves CZonas standing on that zone, and the accounts
    // below are read from that row.
    const QString zona = CCliente->texto("ZONA_COD").trimmed();
    if (zona != zona_ && !zona.isEmpty() && CZonas->localizar("ZONA_COD", zona) &&
        kv::dialogos().pregunta(this, "Advertencia",
                                "Desea cambiar las ctas. contables del cliente por las de la nueva zona?")) {
      if (!CTercero->editando()) CTercero->editar();
      const std::pair<const char*, const char*> cuentas[] = {{"ZONA_CTACLIENTE", "TERC_CTACLIENTE"},
                                                             {"ZONA_CTAVENTAS", "TERC_CTAVENTA"},
                                                             {"ZONA_CTARTFTE", "TERC_CTARTFTE"},
                                                             {"ZONA_CTARIVA", "TERC_CTARTIVA"},
                                                             {"ZONA_CTARICA", "TERC_CTARTICA"}};
      // The customer's five accounts are replaced as a set: one that is blank in the zone, or that
      // valide_cuenta refuses, becomes null instead of keeping the old account. A zone without a
      // sales account therefore clears TERC_CTAVENTA.
      for (const auto& [z, t] : cuentas) {
        const QString v = CZonas->texto(z).trimmed();
        CTercero->set_valor(t, v.isEmpty() || !fdmcnt->valide_cuenta(v) ? QVariant() : QVariant(v));
      }
      enlaces->mostrar();
    }
    // Updated after a "no" as well, so the question does not come back for the zone already
    // answered.
    zona_ = zona;
    cargar_subzonas();
  } else if (campo == "SUBZ_COD") {
    cargar_subzonas();
  } else if (campo == "VEND_COD" && unificados_) {
    CCliente->set_valor("COBR_COD", CCliente->valor("VEND_COD"));
    enlaces_cli->mostrar();
  }
}

// Checks a code typed in the branches' grid and fills what follows from it. A city, unlike the
// customer's, leaves the former name when its code is not in the list.
void Tfmodcliente::campo_sucursal_cambiado(const QString& campo) {
  // True for a blank value or one valid for the user's branch. Otherwise the code is cleared, the
  // reason is shown and the result is false, which lets the caller stop before using it.
  auto revisar = [this](const char* c, cli::Catalogo cat) {
    const QString v = CSucursales->texto(c).trimmed();
    if (v.isEmpty() || cli::valido_para_sucursal(fdm->Ketrova, cat, v, fdm->sucursal)) return true;
    CSucursales->set_valor(c, QVariant());
    kv::mostrar(cli::mensaje_no_valido(cat));
    return false;
  };
  if (campo == "VEND_COD") {
    // The salesperson has to pass first; then the code is copied and checked again as a collector,
    // because being valid in one catalogue says nothing about the other.
    if (revisar("VEND_COD", cli::Catalogo::Vendedor) && unificados_) {
      CSucursales->set_valor("COBR_COD", CSucursales->valor("VEND_COD"));
      revisar("COBR_COD", cli::Catalogo::Cobrador);
    }
  } else if (campo == "COBR_COD") {
    revisar("COBR_COD", cli::Catalogo::Cobrador);
  } else if (campo == "ZONA_COD") {
    revisar("ZONA_COD", cli::Catalogo::Zona);
  } else if (campo == "CIUD_COD") {
    const QString c = CSucursales->texto("CIUD_COD").trimmed();
    if (!c.isEmpty() && CCiudades->localizar("CIUD_COD", c))
      CSucursales->set_valor("CLSU_CIUDAD", CCiudades->texto("CIUD_NOM").left(40));
  } else if (campo == "CLSU_RUTA") {
    // The route's visiting days replace those of the branch, as a mask of the week. A route that
    // is unknown or has no days leaves the present ones.
    const QVariant dias = kv::valor_unico(fdm->Ketrova, "SELECT RUPV_DIAS FROM RUTAS_PREVENTA WHERE RUPV_ID = ?",
                                          {CSucursales->texto("CLSU_RUTA").trimmed()});
    if (!vacio(dias)) CSucursales->set_valor("CLSU_DIASV", dias.toInt());
  }
}

// Fills the panel from the current branch and shows it; with no branch there is nothing to edit
// and it stays closed. Nothing is written until escribir_visitas runs.
void Tfmodcliente::mostrar_visitas() {
  if (CSucursales->vacio()) return;
  const auto v = cli::dias_de_mascara(CSucursales->valor("CLSU_DIASV").toInt());
  const auto e = cli::dias_de_mascara(CSucursales->valor("CLSU_DIASE").toInt());
  for (int i = 0; i < 7; ++i) {
    CKVisita[i]->setChecked(v[i]);
    CKEntrega[i]->setChecked(e[i]);
  }
  ESecv->setText(CSucursales->texto("CLSU_SECV"));
  ESece->setText(CSucursales->texto("CLSU_SECE"));
  PVisitas->show();
  CKVisita[0]->setFocus();
}

// Stores the panel in the current branch in three steps: read the boxes, check both sequences,
// write the four fields. A refused sequence leaves through Abortar before the row is put in edit,
// so the branch is not left half changed.
void Tfmodcliente::escribir_visitas() {
  std::array<bool, 7> v{}, e{};
  for (int i = 0; i < 7; ++i) {
    v[i] = CKVisita[i]->isChecked();
    e[i] = CKEntrega[i]->isChecked();
  }
  // The sequences are whole numbers: a text that is none is told and mended in its field, and nothing is written.
  QVariant secuencias[2];
  const std::pair<QLineEdit*, const char*> campos[] = {{ESecv, "Visita"}, {ESece, "Entrega"}};
  for (int i = 0; i < 2; ++i) {
    const kv::LecturaMonto l =
        kv::lea_entero_campo(kv::ClaseMonto::Cantidad, campos[i].second, campos[i].first->text());
    if (!l.rechazo.isEmpty()) {
      kv::mostrar(l.rechazo);
      kv::ui::enfocar(campos[i].first);
      campos[i].first->selectAll();
      throw kv::Abortar();
    }
    // A field that gives no value leaves its QVariant null, and the sequence is then cleared in
    // the row.
    if (l.valor) secuencias[i] = qlonglong(l.valor->entero());
  }
  if (!CSucursales->editando()) CSucursales->editar();
  CSucursales->set_valor("CLSU_DIASV", cli::mascara_dias(v));
  CSucursales->set_valor("CLSU_DIASE", cli::mascara_dias(e));
  CSucursales->set_valor("CLSU_SECV", secuencias[0]);
  CSucursales->set_valor("CLSU_SECE", secuencias[1]);
  PVisitas->hide();
  DBGSucursales->setFocus();
}

// Gathers what is still in the controls, composes the name, checks the data and stores the five
// sets. A missing value or a refused store returns early and leaves the window open with what was
// typed. After a store the record is read again, which also starts the next edit.
void Tfmodcliente::SBGrabarClick() {
  // Moving the focus makes the control in use lose it: an open list or the observations' memo
  // writes its contents through eventFilter, before the values are gathered below.
  EObs->setFocus(Qt::OtherFocusReason);
  enlaces->escribir();
  enlaces_cli->escribir();
  // A cell still in its editor has not reached the dataset; ending the edit takes it there so that
  // it is stored too.
  DBGSucursales->terminar_edicion();
  DBGContactos->terminar_edicion();
  DBGComisiones->terminar_edicion();
  if (!CTercero->editando()) CTercero->editar();
  // Before the checks, because a person's TERC_NOM is made from its parts and the name is one of
  // the data tested.
  kv::componer_nombre_tercero(fdm->Ketrova, *CTercero);
  enlaces->mostrar();
  auto t = [this](const char* c) { return CTercero->texto(c).trimmed(); };
  // The values go by position, so their order has to follow the members of cli::DatosCliente;
  // swapping two texts would compile and have the wrong field reported.
  const cli::DatosCliente d{t("TERC_TIPOID"),
                            t("TERC_NOM"),
                            t("CIUD_COD"),
                            CCliente->texto("COBR_COD").trimmed(),
                            CCliente->texto("ZONA_COD").trimmed(),
                            t("TERC_DIR"),
                            t("TERC_TEL"),
                            t("TERC_EMAIL"),
                            t("PAIS_ID")};
  QString campo;
  // `falta` holds the message and `campo` the column that lacks its value. The column may belong
  // to either row, so the focus is tried in the TERCEROS binder first and then in the other.
  if (const QString falta = cli::falta_en_cliente(d, obligatorios_, &campo); !falta.isEmpty()) {
    kv::mostrar(falta);
    // The keys go where the missing value is typed, on its tab.
    if (!enlaces->enfocar(campo)) enlaces_cli->enfocar(campo);
    return;
  }
  kv::selle_cambio(*CTercero, "TERC_USUARIO", fdm->usuario);
  // The CLIENTES row is stamped just when it is being edited or is new, so a save that does not
  // concern it does not mark it as changed by this user.
  if (CCliente->editando() || CCliente->insertada()) {
    editar_cliente();
    kv::selle_cambio(*CCliente, "CLIE_USUARIO", fdm->usuario);
  }
  cli::RegistroCliente r{CTercero, CCliente, CSucursales, CContactos, CComisiones};
  if (cli::grabar_cliente(fdm->Ketrova, r) != cli::Grabacion::Grabado) return;
  // leer_registro does not reload TERCEROS and puts it in edit, so the refresh has to come first.
  // The audit line is read last, when the entry of this store can be there.
  CTercero->refrescar();
  leer_registro();
  ultimo_cambio();
  kv::avisar_tercero_grabado("El cliente", *CTercero);
  ENit->setFocus(Qt::OtherFocusReason);
}

// Imports the commissions' file and shows its progress in the bar. An import error is told and
// turned into Abortar, which skips the final message and leaves the box open with the file's name,
// to be tried again.
void Tfmodcliente::AdvGlowButton7Click() {
  PBImportar->setValue(0);
  const cli::ResultadoImportacion r = [&] {
    try {
      return cli::importar_comisiones(fdm->Ketrova, EArchivo->text(), [this](int pct) {
        PBImportar->setValue(pct);
        return true;
      });
    } catch (const cli::ErrorImportacion& e) {
      kv::mostrar(QString::fromUtf8(e.what()));
      throw kv::Abortar();
    }
  }();
  (void)r;
  kv::mostrar("Importación finalizada.");
  // The editor stays open with its own edits; the imported rows show once it is stored or opened again.
  GImportar->hide();
}

// Opens the history of commission changes for the branch of the current commission row; without
// rows there is no branch to ask about. Grid titles and filters are set after opening, when the
// columns are known.
void Tfmodcliente::AdvGlowButton9Click() {
  if (CComisiones->vacio()) return;
  CCambios->set_parametro("NIT", nit_);
  CCambios->set_parametro("SUC", CComisiones->texto("CLSU_COD").trimmed());
  CCambios->abrir();
  DBGCambios->titulos = {
      {"FECHA", "Fecha"}, {"USUARIO", "Usuario"}, {"OPER", "Oper"}, {"ARTICULO", "Artículo"}, {"CAMBIO", "Comisiones"}};
  DBGCambios->aplicar_columnas();
  DBGCambios->mostrar_filtros(true);
  PCambios->show();
}

// Builds the request's JSON body. The frame is written by hand, which fixes its order and spaces,
// and the library turns the three values into quoted strings: the text Pago "listo" becomes "Pago
// \"listo\"". With the `replace` handler, bytes that are not valid UTF-8 are substituted instead
// of raising an exception.
QByteArray Tfmodcliente::cuerpo_mensaje(const QString& nit_compania, const QString& telefono, const QString& texto) {
  auto cadena = [](const QString& t) {
    return nlohmann::ordered_json(t.toStdString())
        .dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  };
  return QByteArray::fromStdString("{ \"clientId\": " + cadena(nit_compania) + ", \"phone\": " + cadena(telefono) +
                                   ", \"message\": " + cadena(texto) + " }");
}

// Sends the typed text to the customer's WhatsApp number, which is kept in TERC_FAX. The fields
// are written to the row first, so a number just typed is used even though it is not stored yet.
// Without a number or a text it returns silently.
void Tfmodcliente::AdvGlowButton13Click() {
  if (!CTercero->editando()) CTercero->editar();
  enlaces->escribir();
  const QString numero = CTercero->texto("TERC_FAX").trimmed();
  const QString texto = EMensaje->toPlainText();
  if (numero.isEmpty() || texto.isEmpty()) return;
  const QString telefono = kv::telefono_mensajeria(fdm->Ketrova, numero);
  const QString direccion = kv::direccion_mensajeria();
  // An empty address is the sign that there is no messaging service to call; the panel stays open
  // with the text.
  if (direccion.isEmpty()) {
    kv::mostrar(kv::texto_sin_mensajeria());
    return;
  }
  const QString nit = fdm->principal().nit_compania;
  const auto dir = kv::directorio_instalacion();
  // The callbacks are there so that the sender can ask for the login body, and report a session
  // that was started, without knowing the database. The log folder is left empty when the
  // installation's folder is not found.
  const kv::net::ResultadoMensajeria res = kv::net::enviar_mensajeria(
      {.direccion = direccion,
       .camino = "/send-message",
       .cuerpo = cuerpo_mensaje(nit, telefono, fdm->Htmlencode(texto)),
       .directorio_log = dir ? *dir : QString(),
       .cuerpo_login = [] { return kv::cuerpo_login_mensajeria(fdm->Ketrova); },
       .sin_registro = QString::fromUtf8("no ha hecho el registro del usuario para la compañía ") + nit,
       .sesion_iniciada = [nit] { kv::registrar_inicio_mensajeria(fdm->Ketrova, nit); }});
  if (!res.error.isEmpty()) {
    // Without a token nothing is sent and the panel stays open.
    kv::mostrar(res.error);
    return;
  }
  const kv::net::Respuesta& r = res.respuesta;
  // From here there is a reply to judge, so the panel closes whether or not it was a success. For
  // a failure the transport's error is shown, or the reply's own text when there is no such error.
  PMensaje->hide();
  if (r.exito())
    kv::mostrar(QString::fromUtf8("Mensaje enviado al móvil ") + telefono);
  else
    kv::mostrar("Error enviando mensaje: " + (r.error.isEmpty() ? r.texto() : r.error));
}

// Keeps the token and the document it goes with in the window. A login that ends without a token
// changes none of the three.
void Tfmodcliente::Button1Click() {
  const kv::covinoc::Acceso a = kv::covinoc::acceder();
  if (!a.con_token()) return;
  covinoc_token = a.token;
  covinoc_documento = a.documento;
  covinoc_tipo = a.tipo_documento;
}

// Opens the e-mail window for this customer; `cartera` is true from the receivables address and
// false from the general one. What the window needs is left in fdm, and nit_correo is cleared on
// the paths that end without opening it, so that it is not taken by a later e-mail.
void Tfmodcliente::abrir_correo(bool cartera) {
  fdm->nit_correo = nit_;
  // The template number the collector chosen at log-in holds (a conversion error when it holds none).
  bool ok = false;
  const int plantilla = fdm->principal().cobrador.trimmed().toInt(&ok);
  if (!ok) {
    fdm->nit_correo.clear();
    throw std::runtime_error(("'" + fdm->principal().cobrador + "' no es un valor entero válido").toStdString());
  }
  fdm->id_mensaje_correo = plantilla;
  fdm->correos_marcados = cartera;
  QWidget* w = kv::crear_ventana("Tfenviocorreo", this);
  if (!w) {
    fdm->nit_correo.clear();
    return;
  }
  // The customer's salesperson is the CRM event's adviser; the counter's collector stays as it is.
  w->setProperty("Asesor", CCliente->valor("VEND_COD"));
  // Modal, so the property above has to be set before this call; afterwards the window has already
  // been used.
  kv::ejecutar_modal(w);
}

// Closing (Esc, "Esc:Salir") with edits not stored asks before they are lost.
bool Tfmodcliente::FormCloseQuery() {
  // Without the right to store there is nothing to lose: the customer is only browsed.
  if (!CTercero->activo() || !SBGrabar->isEnabled()) return true;
  // Ends the cells' edits first, so that a value still in its editor counts as a change and is not
  // lost without the question.
  for (kv::GrillaEdicion* g : {DBGSucursales, DBGContactos, DBGComisiones}) g->terminar_edicion();
  bool cambios = enlaces->cambiado() || enlaces_cli->cambiado();
  // A line being typed counts once it holds a value it did not have.
  auto linea_cambiada = [](const kv::ClientDataSet& ds) {
    // Without a current row fila_actual() is below 0 and there is nothing to compare. Computed
    // columns are left out further down, since they are not data of the row.
    if (!ds.activo() || !ds.editando() || ds.fila_actual() < 0) return false;
    const kv::Registro r(ds, ds.fila_actual());
    for (int i = 0; i < ds.campos(); ++i) {
      const QString c = ds.campo(i).nombre;
      if (!ds.campo(i).calculado && !kv::texto_valor(r.valor(c)).trimmed().isEmpty() && r.valor(c) != r.original(c))
        return true;
    }
    return false;
  };
  // A branch, contact or commission counts either as a posted change waiting to be stored or as a
  // line still being typed; the two are told apart because the second is not yet among the pending
  // ones.
  for (kv::ClientDataSet* ds : {CSucursales, CContactos, CComisiones})
    cambios = cambios || ds->cambios_pendientes() > 0 || linea_cambiada(*ds);
  if (!cambios) return true;
  return kv::dialogos().pregunta(this, windowTitle(), "Si cancela ahora perderá los datos no grabados, continuar?");
}

// Drops the line in edit, then the pending changes, then closes; the detail sets go before the
// customer's rows that their defaults read. Sets that were not opened, as when the NIT was not
// found, are skipped.
void Tfmodcliente::FormClose() {
  for (auto* ds : {CComisiones, CContactos, CSucursales, CCliente, CTercero})
    if (ds->activo()) {
      ds->cancelar();
      ds->descartar_cambios();
      ds->cerrar();
    }
}

// Builds the commissions grid's context menu. Several cells can be selected, which copying and
// deleting rely on.
void Tfmodcliente::menu_comisiones() {
  DBGComisiones->setSelectionMode(QAbstractItemView::ExtendedSelection);
  auto* menu = new QMenu(DBGComisiones);
  menu->setObjectName("MenuComisiones");
  // Each entry runs under kv::proteger, like the buttons, so that an Abortar or an error raised by
  // an action is dealt with in the same way.
  auto accion = [this, menu](const QString& texto, std::function<void()> hacer) {
    connect(menu->addAction(texto), &QAction::triggered, this, [hacer] { kv::proteger(hacer); });
  };
  accion("Cor&tar", [this] {
    // Copied before deleting: afterwards the cells would be gone and the clipboard would not get
    // them.
    kv::catalogos::copiar_celdas(DBGComisiones);
    borrar_comisiones();
  });
  accion("&Copiar", [this] { kv::catalogos::copiar_celdas(DBGComisiones); });
  accion("&Pegar", [this] { pegar_comisiones(); });
  accion("&Borrar", [this] { borrar_comisiones(); });
  accion("Se&lecccionar todo", [this] { DBGComisiones->selectAll(); });
  accion("&Guardar selección", [this] {
    // Ends the edit so that the saved file has the value of the cell being typed.
    DBGComisiones->terminar_edicion();
    kv::catalogos::guardar_grilla(DBGComisiones, "Comisiones " + nit_,
                                  {"Text files (*.txt)", "Comma separated values (*.csv)", "HTML file (*.htm)",
                                   "Rich Text Format (*.rtf)", "Microsoft Excel Workbook (*.xls)"});
  });
  DBGComisiones->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(DBGComisiones, &QWidget::customContextMenuRequested, this,
          [this, menu](const QPoint& p) { menu->exec(DBGComisiones->viewport()->mapToGlobal(p)); });
}

// Deletes the rows the selection touches, after giving up the line being typed. The deletions wait
// in the set until the customer is stored, like the other changes.
void Tfmodcliente::borrar_comisiones() {
  DBGComisiones->terminar_edicion();
  if (CComisiones->editando()) CComisiones->cancelar();
  // The rows of the selected cells (the current one when nothing is selected), from the last one up so that
  // the positions of the others hold.
  std::set<int> filas;
  // A set keeps each row once and in order: three selected cells of row 2 delete it a single time.
  // With rows 1 and 4, row 4 goes first and row 1 is still in its place.
  for (const QModelIndex& i : DBGComisiones->selectionModel()->selectedIndexes()) filas.insert(i.row());
  if (filas.empty() && DBGComisiones->currentIndex().isValid()) filas.insert(DBGComisiones->currentIndex().row());
  for (auto f = filas.rbegin(); f != filas.rend(); ++f) {
    // A grid position beyond the rows read has no record behind it, so it is passed over.
    if (*f >= CComisiones->registros_leidos()) continue;
    CComisiones->ir_a(*f);
    CComisiones->borrar();
  }
  DBGComisiones->clearSelection();
}

// Adds commissions from the clipboard, one row per line and one cell per tab. Pasting always makes
// new rows; it does not overwrite the selected ones.
void Tfmodcliente::pegar_comisiones() {
  DBGComisiones->terminar_edicion();
  // The row being typed is posted when it has its article, dropped otherwise.
  if (CComisiones->editando()) {
    // The pending line has to be settled before rows are inserted. When it has an article but its
    // post is refused, the paste is given up and the line stays to be corrected.
    if (kv::texto_valor(CComisiones->valor("ARTI_COD")).trimmed().isEmpty())
      CComisiones->cancelar();
    else if (!DBGComisiones->grabar_linea())
      return;
  }
  QString texto = QApplication::clipboard()->text();
  // Windows line ends are reduced to one character, and those at the end are cut, so that the
  // closing line break spreadsheets add does not become an empty row.
  texto.replace("\r\n", "\n");
  while (texto.endsWith('\n')) texto.chop(1);
  if (texto.isEmpty()) return;
  // Each line becomes a new row, its cells in the order of the shown columns (the description is computed).
  std::vector<int> columnas;
  // Just visible columns take part, since a hidden one would shift the cells that follow it.
  for (int c = 0; c < DBGComisiones->model()->columnCount(); ++c)
    if (!DBGComisiones->isColumnHidden(c)) columnas.push_back(c);
  for (const QString& linea : texto.split('\n')) {
    DBGComisiones->insertar_linea();
    const int fila = DBGComisiones->currentIndex().row();
    auto c = columnas.begin();
    // With the columns in their first order, "1", "A10", "X", "2", "1" fills branch 1, article A10
    // and commissions 2 and 1. The "X" falls on the description, which is not editable: it is
    // skipped but still uses up its column, so a copied row can be pasted whole.
    for (const QString& celda : linea.split('\t')) {
      // Cells beyond the last visible column are ignored.
      if (c == columnas.end()) break;
      const QModelIndex i = DBGComisiones->model()->index(fila, *c++);
      // A cell that already holds the text is left alone, such as the branch filled in by default,
      // so it is not set a second time.
      if (!(i.flags() & Qt::ItemIsEditable) || i.data(Qt::EditRole).toString().trimmed() == celda.trimmed()) continue;
      DBGComisiones->model()->setData(i, celda.trimmed());
    }
    // A line that is refused and still in edit stops the paste, with the earlier lines kept; one
    // that was dropped, for lack of article or branch, lets the next line go on.
    if (!DBGComisiones->grabar_linea() && CComisiones->editando()) return;
  }
}

// Opens subzones and sectors again for the customer's present zone and subzone, then refills both
// boxes. The two values are read from the row, so a handler has to call this after the row has
// changed.
void Tfmodcliente::cargar_subzonas() {
  CSubzonas->set_parametro("ZONA", CCliente->texto("ZONA_COD").trimmed());
  CSubzonas->abrir();
  CSectores->set_parametro("ZONA", CCliente->texto("ZONA_COD").trimmed());
  CSectores->set_parametro("SUBZ", CCliente->texto("SUBZ_COD").trimmed());
  CSectores->abrir();
  enlaces_cli->recargar(CBSubzona);
  enlaces_cli->recargar(CBSector);
}

// Checks an account once typed. A leading "?" asks for the chart of accounts: "?1305" opens it
// starting at 1305, and leaving without a choice clears the field. Any other text is checked and
// cleared when it is not valid; a blank is accepted as no account.
void Tfmodcliente::cuenta_cambiada(const QString& campo) {
  const QString v = CTercero->texto(campo).trimmed();
  if (v.isEmpty()) return;
  if (v.startsWith('?')) {
    if (!elegir_cuenta(campo, v.mid(1))) CTercero->set_valor(campo, QVariant());
    return;
  }
  // The column's ending decides the chart: TERC_CTARFTENIIF is checked against the NIIF accounts,
  // TERC_CTARTFTE against the others. A new account column has to follow this naming.
  const bool niif = campo.endsWith("NIIF");
  if (!(niif ? fdmcnt->valide_cuenta_niif(v) : fdmcnt->valide_cuenta(v))) CTercero->set_valor(campo, QVariant());
}

// Lets the user pick the account for `campo` and returns false, with the field untouched, when the
// picker is cancelled. The starting code and the choice travel through fdmcnt.
bool Tfmodcliente::elegir_cuenta(const QString& campo, const QString& inicial) {
  const bool niif = campo.endsWith("NIIF");
  fdmcnt->cuenta_inicial = inicial;
  const bool ok =
      kv::ejecutar_selector(niif ? "Tfcuentasniif" : "Tfcuentas", this, {"SBModificar", "SBNueva", "SBBorrar"});
  // Cleared before the result is tested, so that a cancelled picker does not leave its starting
  // code to the next one. The choice is cleared in the same way once it has been used.
  fdmcnt->cuenta_inicial.clear();
  if (!ok) return false;
  if (!CTercero->editando()) CTercero->editar();
  const QString elegida = fdmcnt->cuenta_elegida.trimmed();
  CTercero->set_valor(campo, elegida.isEmpty() ? QVariant() : QVariant(elegida));
  fdmcnt->cuenta_elegida.clear();
  fdmcnt->eleccion_niif = false;
  enlaces->mostrar();
  return true;
}

// Writes the ids of the selected lines into the row the list belongs to, the agreements in
// CLIENTES and the responsibilities in TERCEROS, shows the text in its read-only field and hides
// the list. With nothing selected, an empty selection is what gets written.
void Tfmodcliente::escribir_lista(QListWidget* l) {
  QStringList elegidas;
  for (auto* it : l->selectedItems()) elegidas << it->text();
  if (l == LConvenios) {
    editar_cliente();
    CCliente->set_valor("CLIE_CONVENIOS", cli::ids_elegidos(elegidas));
    enlaces_cli->mostrar();
  } else {
    if (!CTercero->editando()) CTercero->editar();
    CTercero->set_valor("TERC_RESPRUT", cli::ids_elegidos(elegidas));
    enlaces->mostrar();
  }
  l->hide();
}

// Stores the memo and the two lists when they lose the focus, and opens the chart of accounts on a
// double click. Events not handled here go on to the base class.
bool Tfmodcliente::eventFilter(QObject* o, QEvent* e) {
  // Leaving the memo editor writes the branch's observations and hides it.
  if (e->type() == QEvent::FocusOut && o == DBMemo1 && DBMemo1->isVisible()) {
    // Another window or a popup taking the focus is not the end of the edit: without this test,
    // switching to another program would close the memo.
    const auto razon = static_cast<QFocusEvent*>(e)->reason();
    if (razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason)
      kv::proteger([this] {
        if (!CSucursales->vacio()) {
          if (!CSucursales->editando()) CSucursales->editar();
          // An emptied memo is stored as null, not as an empty text.
          const QString t = DBMemo1->toPlainText();
          CSucursales->set_valor("CLSU_OBS", t.isEmpty() ? QVariant() : QVariant(t));
        }
        DBMemo1->hide();
        // The text was set on the dataset and not through the grid, so the cells are repainted to
        // show it.
        DBGSucursales->viewport()->update();
      });
  }
  // Leaving a list writes its choice and hides it; a dialog or another window taking the keys is not leaving.
  if (e->type() == QEvent::FocusOut && (o == LConvenios || o == LResponsabilidades)) {
    const auto razon = static_cast<QFocusEvent*>(e)->reason();
    auto* l = static_cast<QListWidget*>(o);
    if (l->isVisible() && razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason)
      kv::proteger([this, l] { escribir_lista(l); });
  }
  if (e->type() == QEvent::MouseButtonDblClick) {
    // The same twelve pairs of control and column as in the constructor; an account field missing
    // here would keep the filter but not open the chart.
    const std::pair<QLineEdit*, const char*> cuentas[] = {
        {ECtacliente, "TERC_CTACLIENTE"},   {ECtaventa, "TERC_CTAVENTA"},       {ECtartfte, "TERC_CTARTFTE"},
        {ECtartiva, "TERC_CTARTIVA"},       {ECtartica, "TERC_CTARTICA"},       {ECtarcree, "TERC_CTARCREE"},
        {ECtaclieniif, "TERC_CTACLIENIIF"}, {ECtavtaniif, "TERC_CTAVTANIIF"},   {ECtarftniif, "TERC_CTARFTENIIF"},
        {ECtarivaniif, "TERC_CTARIVANIIF"}, {ECtaricaniif, "TERC_CTARICANIIF"}, {ECtarcreeniif, "TERC_CTARCREENIIF"}};
    for (const auto& [c, campo] : cuentas)
      if (o == c) {
        // The text already in the field is where the picker starts. Returning true ends the event
        // here, so the field does not also select the word under the pointer.
        kv::proteger([&] { elegir_cuenta(campo, c->text().trimmed()); });
        return true;
      }
  }
  return kv::Ventana::eventFilter(o, e);
}
