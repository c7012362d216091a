/*
 * Builds and drives the supplier card, which edits a third-party row, its supplier row and its
 * contacts in one window with five tabs. The constructor creates the datasets and widgets and ties
 * them together, while leer_configuracion applies the settings and then opens the lookup lists. A
 * change in a linked field reaches tercero_cambiado or proveedor_cambiado, which read the new
 * value from the dataset, derive or judge what depends on it, and show the rows again. Account
 * pickers exchange their start and result through fields of fdmcnt, which are emptied after each
 * use. Closing drops whatever is still pending in the three record datasets.
 */
#include "payables/ficha_proveedor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/dmter.h"
#include "data/ficha_tercero.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "platform/dialogos.h"
#include "ui/construir.h"
#include "ui/enlace.h"
#include "ui/grilla_edicion.h"

using namespace kv::ui;
namespace prov = kv::proveedores;

namespace {

// First two keys of the settings that leer_configuracion reads; the third is the name of the
// parameter itself.
const char* const kContaNvoproveedor = "CONTABILIDAD";
const char* const kTercerosNvoproveedor = "TERCEROS";

// Reads by row number, not from the current record, so the combo lists can ask for the text of a
// row they name. Trimming drops the padding that fixed-width columns may carry.
QString texto_nvoproveedor(const kv::ClientDataSet& ds, int fila, const char* campo) {
  return ds.valor(fila, campo).toString().trimmed();
}

// The local accounts judged by the chart when they change; a "?" opens the chart at what follows.
const QStringList kCuentasJuzgadas = {"PROV_CTAPAGAR", "PROV_CTACAUSA", "PROV_CTARTFTE", "PROV_CTARTIVA",
                                      "PROV_CTARTICA"};

// Double clicks on a field, for the account pickers.
class DobleClic : public QObject {
 public:
  // The edit is both the watched object and the parent, so the filter is deleted with it and needs
  // no owner of its own. The callback must not outlive what it captures; here that is the window
  // that holds the edit.
  DobleClic(QLineEdit* e, std::function<void()> f) : QObject(e), f_(std::move(f)) { e->installEventFilter(this); }
  // The watched object goes unnamed because each filter is installed on a single edit. Events
  // other than a double click return false and go on to the edit as usual.
  bool eventFilter(QObject*, QEvent* ev) override {
    if (ev->type() != QEvent::MouseButtonDblClick) return false;
    kv::proteger(f_);
    // Returning true consumes the double click, so the edit does not also select the word under
    // the mouse after the picker closes.
    return true;
  }

 private:
  std::function<void()> f_;
};

}  // namespace

// The order matters: datasets first, then the links and the grid that take them, then the layout,
// which fills in the widget pointers, and last the bindings that use those pointers. No lookup
// list is opened here, as that waits for leer_configuracion.
FichaProveedor::FichaProveedor(QWidget* parent) : kv::Ventana(parent) {
  // Without this flag Qt would embed a widget that has a parent inside it; with it the card is a
  // window of its own that still belongs to the parent.
  setWindowFlag(Qt::Window);

  // The three datasets come as one record; the members below are shorter names for the same
  // objects, not copies.
  r_ = prov::crear_registro_proveedor(this);
  CTercero = r_.tercero;
  CProveedor = r_.proveedor;
  CContactos = r_.contactos;
  // Prepares a lookup dataset owned by the window, with its connection and query but still closed.
  // abrir_listas opens it.
  auto lista_de = [this](const char* nombre, const char* sql) {
    auto* ds = new kv::ClientDataSet(nombre, this);
    ds->set_conexion(&fdm->Ketrova);
    ds->set_sql(sql);
    return ds;
  };
  CGrupos = lista_de("CGrupos", "SELECT * FROM GRUPOS_PROVEEDORES ORDER BY GRPR_NOM");
  // Just the identification types marked active are offered, unlike the other lists, which bring
  // their whole table.
  CTipos = lista_de("CTipos", "SELECT * FROM TIPO_ID WHERE TIID_ACTIVO = 'S' ORDER BY TIID_NOM");
  CCiudades = lista_de("CCiudades", "SELECT * FROM CIUDADES ORDER BY CIUD_NOM");
  CPaises = lista_de("CPaises", "SELECT * FROM PAISES ORDER BY PAIS_NOM");
  CBancos = lista_de("CBancos", "SELECT * FROM BANCOS ORDER BY BANC_NOMBRE");
  // Two sets of links, one per dataset: a field must be bound, reloaded and shown through the set
  // of the row that holds it, TERC_ fields through enlaces_ and PROV_ fields through
  // enlaces_prov_.
  enlaces_ = new kv::Enlaces(CTercero, this);
  enlaces_prov_ = new kv::Enlaces(CProveedor, this);
  DBGContactos = new kv::GrillaEdicion(CContactos, this);
  DBGContactos->setObjectName("DBGContactos");

  // Wraps a layout in a widget of its own, since a tab takes a widget and not a layout node.
  auto pagina = [this](Nodo contenido) {
    auto* w = new QWidget(this);
    construir_capa(w, contenido);
    return w;
  };
  // Shorthand for the options of a field; leaving out the second number passes a largo of 0.
  auto ancho = [](int a, int largo = 0) { return Opciones{.ancho = a, .largo = largo}; };
  QWidget* clasificacion = pagina(columna(
      {formulario({{"Grupo:", fila({lista(CBGrupo, "CBGrupo").estirar(1),
                                    boton(BGrupo, "BGrupo", "...", {.junto_campo = true})})},
                   {"Código:", campo(ECodigo, "ECodigo", ancho(140, 15))},
                   {"Contacto ventas:", campo(EVendedor, "EVendedor", {.largo = 60})},
                   {"Contacto cartera:", campo(ECartera, "ECartera", {.largo = 60})},
                   {"Días entrega:", campo(EDiase, "EDiase", ancho(60))},
                   {"Días pago:", campo(EDiaspago, "EDiaspago", ancho(60))},
                   {"Cupo crédito:", campo(ECupo, "ECupo", ancho(130))},
                   {"Días Dto.P.Pago:", fila({campo(EDtoppagd, "EDtoppagd", ancho(60)), etiqueta("Porc. Dto.P.Pago:"),
                                              campo(EDtoppagp, "EDtoppagp", ancho(80)), estirar()})},
                   {"Pedido mínimo:", campo(EOrdmin, "EOrdmin", ancho(130))},
                   {"Servidor replica:", campo(EServidor, "EServidor", {.largo = 100})}}),
       casilla(ckImpinc, "ckImpinc", "Factura con impuetsos incluidos"), estirar()}));
  QWidget* retenciones = pagina(columna(
      {rejilla({{etiqueta("Porcentaje retención:"), campo(ERetefte, "ERetefte", ancho(80)), etiqueta("Base mínima:"),
                 campo(ERtftebase, "ERtftebase", ancho(120))},
                {etiqueta("Porcentaje ReteIVA:"), campo(ERteiva, "ERteiva", ancho(80)), etiqueta("Base mínima:"),
                 campo(ERtivabase, "ERtivabase", ancho(120))},
                {etiqueta("Porcentaje ReteICA:"), campo(ERteica, "ERteica", ancho(80)), etiqueta("Base mínima:"),
                 campo(ERticabase, "ERticabase", ancho(120))},
                {etiqueta("Porcentaje AutoRenta:"), campo(ERtcree, "ERtcree", ancho(80)), nada(), nada()},
                {etiqueta(LResp, "LResp", "Responsabilidades"), campo(ERespRut, "ERespRut", {.largo = 60}),
                 boton(BResp, "BResp", "...", {.junto_campo = true}), nada()}}),
       nuevo(LResponsabilidades, "LResponsabilidades"),
       fila({casilla(ckSimplificado, "ckSimplificado", "No obligado a facturar"),
             casilla(ckFomento, "ckFomento", "Desc. Fomento:"),
             casilla(ckRtfteico, "ckRtfteico", "Incluir ICO en base retefte")}),
       fila({casilla(ckResidente, "ckResidente", "Residente fiscal"),
             casilla(ckImpup, "ckImpup", "Resp.Imp.Ultra Proc."), casilla(ckImpba, "ckImpba", "Resp.Imp.Beb.Azuc.")}),
       estirar()}));
  // Each row pairs the account for one use with its NIIF counterpart, so a new kind of account
  // needs both fields here and both columns in the supplier bindings below.
  QWidget* contabilidad =
      pagina(columna({rejilla({{etiqueta("Dec. 2649"), nada(), etiqueta("NIIF")},
                               {etiqueta("Cuenta x pagar:"), campo(ECtapagar, "ECtapagar", ancho(140, 20)),
                                campo(ECtapagniif, "ECtapagniif", ancho(140, 20))},
                               {etiqueta("Cuenta gasto:"), campo(ECtacausa, "ECtacausa", ancho(140, 20)),
                                campo(ECtacausaniif, "ECtacausaniif", ancho(140, 20))},
                               {etiqueta("Retencion fuente:"), campo(ECtartfte, "ECtartfte", ancho(140, 20)),
                                campo(ECtarfteniif, "ECtarfteniif", ancho(140, 20))},
                               {etiqueta("Retención I.V.A.:"), campo(ECtartiva, "ECtartiva", ancho(140, 20)),
                                campo(ECtarivaniif, "ECtarivaniif", ancho(140, 20))},
                               {etiqueta("Retención ICA:"), campo(ECtartica, "ECtartica", ancho(140, 20)),
                                campo(ECtaricaniif, "ECtaricaniif", ancho(140, 20))},
                               {etiqueta("AutoRenta:"), campo(ECtartcree, "ECtartcree", ancho(140, 20)),
                                campo(ECtarcreeniif, "ECtarcreeniif", ancho(140, 20))}}),
                      estirar()}));
  QWidget* pagos =
      pagina(columna({formulario({{"Banco:", fila({lista(CBBanco, "CBBanco").estirar(1),
                                                   boton(BBanco, "BBanco", "...", {.junto_campo = true})})},
                                  {"Tipo cuenta:", lista(CBTipocta, "CBTipocta")},
                                  {"Cuenta:", campo(ECuenta, "ECuenta", {.largo = 25})},
                                  {"Observaciones de pago:", campo(EObspago, "EObspago", {.largo = 300})}}),
                      estirar()}));
  QWidget* contactos = pagina(columna({control(DBGContactos->con_pie_y_navegador("PanelContactos")).estirar(1)}));
  // The tabs are filled before the main layout is built because that layout places the finished
  // tab control as one piece.
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  PageControl1->addTab(clasificacion, "Clasificación");
  PageControl1->addTab(retenciones, "Retenciones");
  PageControl1->addTab(contabilidad, "Contabilidad");
  PageControl1->addTab(pagos, "Pagos");
  PageControl1->addTab(contactos, "Contactos");

  construir(
      this,
      columna(
          {
              formulario({
                  {"N.I.T.:", fila({campo(ENit, "ENit", {.ancho = 170, .largo = 20}), etiqueta("DV:"),
                                    campo(EDv, "EDv", {.ancho = 30, .largo = 1}), estirar()})},
                  {"Tipo:", lista(CBTipoid, "CBTipoid")},
                  {"Razon social:", campo(ENombre, "ENombre", {.largo = 60})},
                  {"1er. apellido:", fila({campo(EApellido1, "EApellido1", {.largo = 40}), etiqueta("2do. apellido:"),
                                           campo(EApellido2, "EApellido2", {.largo = 40})})},
                  {"1er. nombre:", fila({campo(ENombre1, "ENombre1", {.largo = 40}), etiqueta("2do. nombre:"),
                                         campo(ENombre2, "ENombre2", {.largo = 40})})},
                  {"Dirección:", campo(EDireccion, "EDireccion", {.largo = 60})},
                  {"Ciudad:",
                   fila({lista(CBCiudad, "CBCiudad").estirar(1),
                         boton(BCiudad, "BCiudad", "...", {.junto_campo = true}), etiqueta("País:"),
                         lista(CBPais, "CBPais").estirar(1), boton(BPais, "BPais", "...", {.junto_campo = true})})},
                  {"Teléfonos:", fila({campo(ETelefono, "ETelefono", {.largo = 40}), etiqueta("Whatsapp:"),
                                       campo(EFax, "EFax", {.largo = 25}), etiqueta("Celular:"),
                                       campo(ECelular, "ECelular", {.largo = 25})})},
                  {"e-mail:", fila({campo(EEmail, "EEmail", {.largo = 100}),
                                    boton(BCorreo, "BCorreo", "...", {.junto_campo = true}), etiqueta("Email F.E.:"),
                                    campo(EEmailfe, "EEmailfe", {.largo = 100})})},
                  {"Contacto:", fila({campo(EContacto, "EContacto", {.largo = 60}), etiqueta("Z.P.:"),
                                      campo(EZonapostal, "EZonapostal", {.ancho = 80, .largo = 8})})},
                  {"Matrícula:",
                   fila({campo(EMatricula, "EMatricula", {.ancho = 140, .largo = 20}), etiqueta("Actividad económica:"),
                         campo(EActividad, "EActividad", {.ancho = 60, .largo = 4}), etiqueta("Régimen:"),
                         lista(CBRegimen, "CBRegimen"), casilla(ckExento, "ckExento", "Exento de IVA")})},
              }),
              fila({grupo(
                        RGEstado, "RGEstado", "Estado ",
                        fila({opcion(RaActivo, "RaActivo", "&Activo"), opcion(RaInactivo, "RaInactivo", "I&nactivo")})),
                    etiqueta(LRegistro, "LRegistro", "Ult.modificación:"), estirar()}),
              control(PageControl1).estirar(1),
              formulario({{"Observaciones ", campo(EObs, "EObs", {.largo = 500})}}),
              panel(Panel2, "Panel2",
                    fila({boton(SBGrabar, "SBGrabar", "F2: Grabar"), boton(BDian, "BDian", "DIAN"),
                          boton(BLeeRut, "BLeeRut", "Lee RUT"), boton(SBDoctos, "SBDoctos", "F8:Doctos"), estirar(),
                          boton(SBSalir, "SBSalir", "Esc:Salir")})),
          },
          4));

  // This table copies the pointers as they stand, so it has to come after construir and the pages
  // have given the edits their values. Built earlier, it would bind pointers not yet set.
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
                                                       {EEmail, "TERC_EMAIL"},
                                                       {EContacto, "TERC_CONTACTO"},
                                                       {EZonapostal, "TERC_ZONAPOSTAL"},
                                                       {EMatricula, "TERC_MATRICULA"},
                                                       {EEmailfe, "TERC_EMAILFE"},
                                                       {EObs, "TERC_OBS"},
                                                       {EActividad, "TERC_ACTIVIDAD"},
                                                       {ERespRut, "TERC_RESPRUT"}};
  for (const auto& [e, c] : textos) enlaces_->campo(e, c);
  enlaces_->casilla(ckExento, "TERC_EXENTO");
  // A fixed list pairs the stored code with the text shown: picking "Simple" stores 04 and picking
  // "Ordinario" stores 05.
  enlaces_->lista(CBRegimen, "TERC_REGIMEN", {{"04", "Simple"}, {"05", "Ordinario"}});
  // For a list fed by a dataset, the arguments are the field of the record, the source, the
  // source's key column and a function giving the text of a row. Here TERC_TIPOID holds a TIID_COD
  // while the user sees TIID_NOM.
  enlaces_->lista(CBTipoid, "TERC_TIPOID", CTipos, "TIID_COD",
                  [](const kv::ClientDataSet& ds, int f) { return texto_nvoproveedor(ds, f, "TIID_NOM"); });
  enlaces_->lista(CBCiudad, "CIUD_COD", CCiudades, "CIUD_COD",
                  [](const kv::ClientDataSet& ds, int f) { return texto_nvoproveedor(ds, f, "CIUD_NOM"); });
  enlaces_->lista(CBPais, "PAIS_ID", CPaises, "PAIS_ID",
                  [](const kv::ClientDataSet& ds, int f) { return texto_nvoproveedor(ds, f, "PAIS_NOM"); });
  // The handler gets the name of the changed field, so one method serves the whole third-party row
  // and decides by name what follows.
  enlaces_->al_cambiar = [this](const QString& campo) { tercero_cambiado(campo); };

  const std::pair<QLineEdit*, const char*> textos_prov[] = {{ECodigo, "PROV_COD"},
                                                            {EVendedor, "PROV_VENDEDOR"},
                                                            {ECartera, "PROV_CARTERA"},
                                                            {EDiase, "PROV_DIASE"},
                                                            {EDiaspago, "PROV_DIASPAGO"},
                                                            {ECupo, "PROV_CUPO"},
                                                            {EDtoppagd, "PROV_DTOPPAGD"},
                                                            {EDtoppagp, "PROV_DTOPPAGP"},
                                                            {EOrdmin, "PROV_ORDMIN"},
                                                            {EServidor, "PROV_SERVIDOR"},
                                                            {ERetefte, "PROV_RETEFTE"},
                                                            {ERtftebase, "PROV_RTFTEBASE"},
                                                            {ERteiva, "PROV_RTEIVA"},
                                                            {ERtivabase, "PROV_RTIVABASE"},
                                                            {ERteica, "PROV_RTEICA"},
                                                            {ERticabase, "PROV_RTICABASE"},
                                                            {ERtcree, "PROV_RTCREE"},
                                                            {ECuenta, "PROV_CUENTA"},
                                                            {EObspago, "PROV_OBSPAGO"},
                                                            {ECtapagar, "PROV_CTAPAGAR"},
                                                            {ECtacausa, "PROV_CTACAUSA"},
                                                            {ECtartfte, "PROV_CTARTFTE"},
                                                            {ECtartiva, "PROV_CTARTIVA"},
                                                            {ECtartica, "PROV_CTARTICA"},
                                                            {ECtartcree, "PROV_CTARTCREE"},
                                                            {ECtapagniif, "PROV_CTAPAGNIIF"},
                                                            {ECtacausaniif, "PROV_CTACAUSANIIF"},
                                                            {ECtarfteniif, "PROV_CTARFTENIIF"},
                                                            {ECtarivaniif, "PROV_CTARIVANIIF"},
                                                            {ECtaricaniif, "PROV_CTARICANIIF"},
                                                            {ECtarcreeniif, "PROV_CTARCREENIIF"}};
  for (const auto& [e, c] : textos_prov) enlaces_prov_->campo(e, c);
  // What the supplier's amounts hold decides what they take (the ICA rate, copied into the expense lines, is per
  // thousand).
  using kv::ClaseMonto;
  // The class must match the unit the rate is stored in. An ICA rate of 10 is per thousand, so it
  // means 10,000 on a base of 1,000,000; treated as a percentage it would mean 100,000.
  const std::pair<QLineEdit*, ClaseMonto> montos_prov[] = {
      {ECupo, ClaseMonto::Monto},         {EDtoppagp, ClaseMonto::Porcentaje}, {EOrdmin, ClaseMonto::Monto},
      {ERetefte, ClaseMonto::Porcentaje}, {ERtftebase, ClaseMonto::Monto},     {ERteiva, ClaseMonto::Porcentaje},
      {ERtivabase, ClaseMonto::Monto},    {ERteica, ClaseMonto::PorMil},       {ERticabase, ClaseMonto::Monto},
      {ERtcree, ClaseMonto::Porcentaje}};
  for (const auto& [e, clase] : montos_prov) enlaces_prov_->clase_monto(e, clase);
  // These three hold numbers of days, so they are quantities and neither money nor rates.
  for (QLineEdit* e : {EDiase, EDiaspago, EDtoppagd}) enlaces_prov_->clase_monto(e, ClaseMonto::Cantidad);
  // The related company's database the supplier's documents are copied into is an administrator's setting: a clerk
  // neither reads its path nor changes it.
  if (!fdm || !fdm->principal().es_administrador) {
    // The field stays bound although it is hidden, so its value remains in the row. A missing data
    // module counts as not being an administrator.
    EServidor->hide();
    // The caption was made by the form layout and has no member of its own, so it is found as the
    // label whose buddy is this edit. Left visible, it would stand beside an empty space.
    for (QLabel* l : findChildren<QLabel*>())
      if (l->buddy() == EServidor) l->hide();
  }
  const std::pair<QCheckBox*, const char*> casillas_prov[] = {
      {ckImpinc, "PROV_IMPINC"},     {ckSimplificado, "PROV_SIMPLIFICADO"}, {ckFomento, "PROV_FOMENTO"},
      {ckRtfteico, "PROV_RTFTEICO"}, {ckResidente, "PROV_RESIDENTE"},       {ckImpup, "PROV_IMPUP"},
      {ckImpba, "PROV_IMPBA"}};
  for (const auto& [c, campo] : casillas_prov) enlaces_prov_->casilla(c, campo);
  enlaces_prov_->lista(CBGrupo, "GRPR_COD", CGrupos, "GRPR_COD",
                       [](const kv::ClientDataSet& ds, int f) { return texto_nvoproveedor(ds, f, "GRPR_NOM"); });
  // The field and the key differ in name here: PROV_BANCO stores the BANC_COD of the bank picked.
  enlaces_prov_->lista(CBBanco, "PROV_BANCO", CBancos, "BANC_COD",
                       [](const kv::ClientDataSet& ds, int f) { return texto_nvoproveedor(ds, f, "BANC_NOMBRE"); });
  enlaces_prov_->lista(CBTipocta, "PROV_TIPOCTA", {{"A", "AHORROS"}, {"C", "CORRIENTE"}, {"R", "CONVENIO RECAUDO"}});
  enlaces_prov_->al_cambiar = [this](const QString& campo) { proveedor_cambiado(campo); };

  // Runs for each contact added, so the NIT is the one in the third-party row at that moment. The
  // counter is raised before use: with contactos_ at 3, the new contact gets item 4.
  CContactos->al_nuevo_registro = [this](kv::ClientDataSet& ds) {
    ds.set_valor("TERC_NIT", CTercero->texto("TERC_NIT").trimmed());
    ds.set_valor("TECC_ITEM", ++contactos_);
  };
  // Each edit listed here also needs its entry in the table inside cuenta_doble_clic; without one
  // the double click finds no field and returns without opening a picker. The edit is captured by
  // value because the loop variable is gone by the time of the click.
  for (QLineEdit* e : {ECtapagar, ECtacausa, ECtartfte, ECtartiva, ECtartica, ECtartcree, ECtapagniif})
    new DobleClic(e, [this, e] { cuenta_doble_clic(e); });

  // The panel is in no layout, so it can float over the other controls. copiar_a_companias sizes,
  // places and shows it.
  PanelReplica = new QLabel(this);
  PanelReplica->setObjectName("PanelReplica");
  PanelReplica->setFrameStyle(QFrame::Panel | QFrame::Raised);
  PanelReplica->setMargin(12);
  PanelReplica->hide();
  // The keys call the same methods as the buttons below, so saving and closing behave alike from
  // either.
  teclas->agregar(Qt::Key_F2, [this] { SBGrabarClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBGrabar, [this] { SBGrabarClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
  kv::al_pulsar(BCiudad, [this] { abrir_hija("Tfciudades"); });
  kv::al_pulsar(BPais, [this] { abrir_hija("Tfpaises"); });
}

// The providers are configured first and the lists opened last, since opening them runs their
// queries. A setting that is absent reads as empty here, and the comparisons below decide what
// that means.
void FichaProveedor::leer_configuracion() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel2);
  auto conf = [](const char* p) { return fdm->configuracion(kContaNvoproveedor, kTercerosNvoproveedor, p).trimmed(); };
  // Just an exact "NO" locks the check digit; an empty setting leaves it editable.
  const bool dv_fijo = conf("PERMITIR MODIFICAR DIGITO DE VERIFICACION DEL NIT") == "NO";
  EDv->setReadOnly(dv_fijo);
  // Taking the focus away as well makes Tab skip the locked digit, which read-only alone would not
  // do.
  EDv->setFocusPolicy(dv_fijo ? Qt::NoFocus : Qt::StrongFocus);
  // The defaults run in opposite ways: the address data is required when the setting says "SI",
  // while letters in the NIT are allowed unless it says "NO". With both empty, the data is
  // optional and letters are accepted.
  obligatorios_ = conf("DATOS DE DIRECCION, CIUDAD, PAIS, TELEFONO Y MAIL OBLIGATORIOS") == "SI";
  ciudad_sugerida_ = conf("CODIGO DE CIUDAD A SUGERIR");
  letras_ = conf("PERMITIR LETRAS Y CARACTERES ADICIONALES EN NIT") != "NO";
  abrir_listas();
}

// Answers whether the third-party row can go on. kv::falta_en_tercero gives back a message, empty
// when nothing is missing, and names the field at fault in campo; the message is shown first and
// the focus then goes to that field. con_nit is passed on as it comes.
bool FichaProveedor::juzgar_tercero(bool con_nit) {
  QString campo;
  if (const QString falta = kv::falta_en_tercero(*CTercero, con_nit, obligatorios_, &campo); !falta.isEmpty()) {
    kv::mostrar(falta);
    enlaces_->enfocar(campo);
    return false;
  }
  return true;
}

// Hands the NIT to prov::replique_proveedor together with a callback that reports progress. The
// callback captures this window, so the window has to stay alive while the copy runs.
void FichaProveedor::copiar_a_companias() {
  kv::OpcionesReplica o;
  // The company being updated, on a panel over the window while the copy runs.
  o.aviso = [this](const QString& texto) {
    PanelReplica->setText(texto);
    // The size has to follow the new text before the panel is centred, because the position is
    // worked out from it. A panel 300 wide in a window 900 wide starts at (900 - 300) / 2 = 300.
    PanelReplica->adjustSize();
    PanelReplica->move((width() - PanelReplica->width()) / 2, (height() - PanelReplica->height()) / 2);
    // An empty text is the signal to take the panel away.
    PanelReplica->setVisible(!texto.isEmpty());
    PanelReplica->raise();
    // repaint() draws at once, where update() would wait for the event loop and could leave the
    // name of the company unseen during the copy.
    PanelReplica->repaint();
  };
  prov::replique_proveedor(CTercero->texto("TERC_NIT").trimmed(), o);
}

// Closing before opening makes each query run again, so the method serves both the first load and
// a refresh. The combos are reloaded afterwards, each through the links it was bound with; the
// wrong set would not know the combo.
void FichaProveedor::abrir_listas() {
  for (auto* ds : {CGrupos, CTipos, CCiudades, CPaises, CBancos}) {
    ds->cerrar();
    ds->abrir();
  }
  for (QComboBox* c : {CBTipoid, CBCiudad, CBPais}) enlaces_->recargar(c);
  for (QComboBox* c : {CBGrupo, CBBanco}) enlaces_prov_->recargar(c);
}

void FichaProveedor::FormActivate() {
  // The window can be activated before a record is open, and then there is nothing to refresh.
  if (!CTercero->activo()) return;
  // Banks and groups added meanwhile can be picked.
  for (auto* ds : {CGrupos, CBancos}) {
    ds->cerrar();
    ds->abrir();
  }
  for (QComboBox* c : {CBGrupo, CBBanco}) enlaces_prov_->recargar(c);
}

// The supplier row with its defaults: the group the list stands on (the first one), the NIT typed so far as its
// code.
void FichaProveedor::nuevo_proveedor_si_falta() {
  // An existing row is left as it is, so callers can use this freely before writing to the
  // supplier.
  if (!CProveedor->vacio()) return;
  // With no groups defined the code stays empty, and the row is still created.
  const QString grupo = !CGrupos->vacio() ? CGrupos->valor(0, "GRPR_COD").toString().trimmed() : QString();
  CProveedor->agregar();
  // The defaults go into the row just appended, so this has to follow agregar. The links are then
  // shown so that the edits display them.
  prov::defectos_fila_proveedor(*CProveedor, CTercero->texto("TERC_NIT").trimmed(), grupo);
  enlaces_prov_->mostrar();
}

// Sets a third-party field from code as if the user had changed it: the row is put in edit if it
// was not, an empty text is stored as null, and tercero_cambiado runs so that the fields that
// depend on it follow.
void FichaProveedor::poner(const QString& campo, const QString& valor) {
  if (!CTercero->editando()) CTercero->editar();
  CTercero->set_valor(campo, valor.isEmpty() ? QVariant() : QVariant(valor));
  tercero_cambiado(campo);
}

// Applies what follows from one changed field, then shows the row again so that derived values
// reach the edits. Fields not named here have no consequences beyond being shown.
void FichaProveedor::tercero_cambiado(const QString& campo) {
  if (campo == "TERC_NIT") {
    nit_cambiado();
  } else if (campo == "TERC_TIPOID") {
    tipo_cambiado(false);
  } else if (campo == "CIUD_COD") {
    const QString c = CTercero->texto("CIUD_COD").trimmed();
    // An empty code skips the search. When the code is found, localizar leaves the list on that
    // city, and the next line reads its name from there.
    const bool hay = !c.isEmpty() && CCiudades->localizar("CIUD_COD", c);
    // The name of the city is kept in the row beside its code, cut to 40 characters: a name of 45
    // loses its last 5. An empty or unknown code clears the name, so the old one cannot stay next
    // to a new code.
    CTercero->set_valor("TERC_CIU", hay ? QVariant(CCiudades->texto("CIUD_NOM").trimmed().left(40)) : QVariant());
  }
  enlaces_->mostrar();
}

// Asks about the type now in the row, so a choice not yet saved already counts.
bool FichaProveedor::tipo_juridico() const {
  return kv::tipo_persona_juridica(fdm->Ketrova, CTercero->texto("TERC_TIPOID"));
}

// The account is judged before the row is shown, so that an account cleared or replaced by
// validar_cuenta appears that way in its edit.
void FichaProveedor::proveedor_cambiado(const QString& campo) {
  if (kCuentasJuzgadas.contains(campo)) validar_cuenta(campo);
  if (campo == "GRPR_COD") grupo_cambiado();
  enlaces_prov_->mostrar();
}

// Checks one account field against the chart and empties it when the account is refused; an empty
// field is accepted. Typing "?22" clears the field and opens the picker at "22"; choosing 220505
// stores it, and a second pass judges it like a typed one.
void FichaProveedor::validar_cuenta(const QString& campo) {
  const QString cuenta = CProveedor->texto(campo).trimmed();
  if (cuenta.isEmpty()) return;
  if (cuenta.startsWith('?')) {
    // The "?" text is removed before the picker opens, so cancelling leaves the field empty and
    // not holding a search text as an account.
    CProveedor->set_valor(campo, QVariant());
    fdmcnt->cuenta_inicial = cuenta.mid(1);
    const bool ok = kv::ejecutar_selector("Tfcuentas", this);
    // The choice is copied before the shared fields are emptied. They are emptied even after a
    // cancel, so that the next picker does not start from, or return, a leftover account.
    const QString elegida = fdmcnt->cuenta_elegida;
    fdmcnt->cuenta_elegida.clear();
    fdmcnt->cuenta_inicial.clear();
    if (!ok || elegida.isEmpty()) return;
    if (!CProveedor->editando()) CProveedor->editar();
    CProveedor->set_valor(campo, elegida);
    // The chosen account takes the same path as a typed one, so the check at the end applies to it
    // too.
    validar_cuenta(campo);
    return;
  }
  if (!fdmcnt->valide_cuenta(cuenta)) CProveedor->set_valor(campo, QVariant());
}

// Opens the chart for the edit that was double-clicked and stores the choice in its column. The
// NIIF payable account uses the NIIF chart, the others the local one. Unlike the "?" path, the
// current text is kept while the picker is open, so a cancel changes nothing.
void FichaProveedor::cuenta_doble_clic(QLineEdit* e) {
  const bool niif = e == ECtapagniif;
  // Pointers to members do not depend on a particular window, so the table can be static; the loop
  // resolves them against this window to find which edit was clicked.
  static const std::pair<QLineEdit * FichaProveedor::*, const char*> campos[] = {
      {&FichaProveedor::ECtapagar, "PROV_CTAPAGAR"},    {&FichaProveedor::ECtacausa, "PROV_CTACAUSA"},
      {&FichaProveedor::ECtartfte, "PROV_CTARTFTE"},    {&FichaProveedor::ECtartiva, "PROV_CTARTIVA"},
      {&FichaProveedor::ECtartica, "PROV_CTARTICA"},    {&FichaProveedor::ECtartcree, "PROV_CTARTCREE"},
      {&FichaProveedor::ECtapagniif, "PROV_CTAPAGNIIF"}};
  QString campo;
  for (const auto& [m, c] : campos)
    if (this->*m == e) campo = c;
  if (campo.isEmpty()) return;
  fdmcnt->cuenta_inicial = e->text().trimmed();
  const bool ok = kv::ejecutar_selector(niif ? "Tfcuentasniif" : "Tfcuentas", this);
  const QString elegida = fdmcnt->cuenta_elegida;
  // The shared picker state, including the NIIF mark, is reset before the cancel test, so both
  // outcomes leave it clean for the next use.
  fdmcnt->cuenta_elegida.clear();
  fdmcnt->cuenta_inicial.clear();
  fdmcnt->eleccion_niif = false;
  if (!ok) return;
  // The account needs a row to be written to, and a card without a supplier row has none yet. It
  // is created after the picker is accepted, so a cancelled one does not add a row.
  nuevo_proveedor_si_falta();
  if (!CProveedor->editando()) CProveedor->editar();
  // Accepting the picker without an account stores null, which clears the field.
  CProveedor->set_valor(campo, elegida.isEmpty() ? QVariant() : QVariant(elegida));
  enlaces_prov_->mostrar();
}

// Leaves nothing behind from an abandoned card. For each open record dataset the row being edited
// is cancelled first, then the changes already posted to the dataset are discarded, and then it is
// closed.
void FichaProveedor::FormClose() {
  for (kv::ClientDataSet* ds : {CTercero, CProveedor, CContactos})
    if (ds->activo()) {
      if (ds->editando()) ds->cancelar();
      ds->descartar_cambios();
      ds->cerrar();
    }
  // The lookup lists are just read by this window, so they close with nothing to cancel.
  for (auto* ds : {CGrupos, CTipos, CCiudades, CPaises, CBancos}) ds->cerrar();
}
