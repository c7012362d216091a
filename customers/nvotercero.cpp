#include "customers/nvotercero.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QToolButton>

#include "data/ficha_tercero.h"
#include "ui/rut.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmter.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "platform/dialogos.h"
#include "ui/construir.h"
#include "ui/enlace.h"

using namespace kv::ui;

namespace {

const char* const kContaNvotercero = "CONTABILIDAD";
const char* const kTercerosNvotercero = "TERCEROS";

QString nombre_de_nvotercero(const kv::ClientDataSet& ds, int fila, const char* campo) {
  return ds.valor(fila, campo).toString().trimmed();
}

}  // namespace

Tfnvotercero::Tfnvotercero(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fnvotercero");
  setWindowTitle("Nuevo tercero");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(720, 560, 0, 0);
  resize(720, 560);

  CTercero = new kv::ClientDataSet("CTercero", this);
  CTercero->set_conexion(&fdm->Ketrova);
  CTercero->set_origen("QTercero");
  CTercero->set_sql("SELECT * FROM TERCEROS WHERE TERC_NIT = :NIT");
  CTercero->set_tabla_actualizacion("TERCEROS", {"TERC_NIT"});
  CTercero->al_nuevo_registro = [this](kv::ClientDataSet& ds) { defectos(ds); };
  auto lista_de = [this](const char* nombre, const char* sql) {
    auto* ds = new kv::ClientDataSet(nombre, this);
    ds->set_conexion(&fdm->Ketrova);
    ds->set_sql(sql);
    return ds;
  };
  CTipos = lista_de("CTipos", "SELECT * FROM TIPO_ID WHERE TIID_ACTIVO = 'S' ORDER BY TIID_NOM");
  CCiudades = lista_de("CCiudades", "SELECT * FROM CIUDADES WHERE CIUD_ACTIVA = 'S' ORDER BY CIUD_NOM");
  CPaises = lista_de("CPaises", "SELECT * FROM PAISES ORDER BY PAIS_NOM");
  enlaces = new kv::Enlaces(CTercero, this);

  auto monto = Opciones{.ancho = 130, .monto = true};
  construir(
      this,
      columna(
          {
              fila({
                  formulario(
                      {
                          {"N.I.T.:", fila({lista(CBIdextr, "CBIdextr", {.ancho = 60}),
                                            campo(ENit, "ENit", {.ancho = 170, .largo = 20}), etiqueta("DV:"),
                                            campo(EDv, "EDv", {.ancho = 30, .largo = 1}), estirar()})},
                          {"Tipo ID:", lista(CBTipoid, "CBTipoid")},
                          {"Razón social:", campo(ENombre, "ENombre", {.largo = 60})},
                          {"1er apellido:", campo(EApellido1, "EApellido1", {.largo = 40})},
                          {"2do apellido:", campo(EApellido2, "EApellido2", {.largo = 40})},
                          {"1er nombre:", campo(ENombre1, "ENombre1", {.largo = 40})},
                          {"2do nombre:", campo(ENombre2, "ENombre2", {.largo = 40})},
                          {"Ident. DIAN:", fila({campo(ENitconta, "ENitconta", {.ancho = 170, .largo = 20}),
                                                 campo(EDvdian, "EDvdian", {.ancho = 30, .largo = 1}), estirar()})},
                          {"Actividad económica:", campo(EActividad, "EActividad", {.ancho = 60, .largo = 4})},
                          {"Dirección:", campo(EDireccion, "EDireccion", {.largo = 60})},
                          {"Ciudad:", fila({lista(CBCiudad, "CBCiudad").estirar(1),
                                            boton(BCiudad, "BCiudad", "...", {.junto_campo = true})})},
                          {"País:", fila({lista(CBPais, "CBPais").estirar(1),
                                          boton(BPais, "BPais", "...", {.junto_campo = true})})},
                      })
                      .estirar(3),
                  formulario({
                                 {"Teléfonos:", campo(ETelefono, "ETelefono", {.largo = 40})},
                                 {"Celular:", campo(ECelular, "ECelular", {.largo = 25})},
                                 {"e-mail:", campo(EEmail, "EEmail", {.largo = 100})},
                                 {"e-mail F.E.:", campo(EEmailfe, "EEmailfe", {.largo = 100})},
                                 {"Contacto:", campo(EContacto, "EContacto", {.largo = 60})},
                                 {"Aniversario:", campo(EAniv, "EAniv", {.ancho = 100})},
                                 {"Código postal:", campo(EZonapostal, "EZonapostal", {.ancho = 100, .largo = 8})},
                                 {"Observaciones ", campo(EObs, "EObs", {.largo = 500})},
                             })
                      .estirar(2),
              }),
              fila({etiqueta(LFax, "LFax", "Fax:"), campo(EFax, "EFax", {.ancho = 160, .largo = 25}),
                    casilla(ckCliente, "ckCliente", "&Cliente"), casilla(ckAcreedor, "ckAcreedor", "&Acreedor"),
                    casilla(ckEmpleado, "ckEmpleado", "&Empleado"), casilla(ckConductor, "ckConductor", "C&onductor"),
                    estirar()}),
              panel(PContabilidad, "PContabilidad",
                    fila({casilla(ckExento, "ckExento", "Exento de IVA"),
                          casilla(ckSimplifica, "ckSimplifica", "Régimen Simplificado"), etiqueta("Concepto SDH:"),
                          lista(CBConcsh, "CBConcsh").estirar(1), boton(BContinuar, "BContinuar", "Continuar")})),
              grupo(GSagrilaft, "GSagrilaft", "SAGRILAFT",
                    rejilla({
                        {etiqueta("Fecha:"), campo(EFecautdat, "EFecautdat", {.ancho = 100}),
                         etiqueta("Actualizado por:"), campo(EEncautdat, "EEncautdat", {.largo = 60})},
                        {etiqueta("Vr. Activos:"), campo(EVractivo, "EVractivo", monto), etiqueta("Vr. Pasivos:"),
                         campo(EVrpasivo, "EVrpasivo", monto)},
                        {etiqueta("Vr. Patrimonio:"), campo(EVrpatrimo, "EVrpatrimo", monto), etiqueta("Vr. Ingresos:"),
                         campo(EVringreso, "EVringreso", monto)},
                        {etiqueta("Vr. Egresos:"), campo(EVregresos, "EVregresos", monto), nada(),
                         boton(BContinuar2, "BContinuar2", "Continuar")},
                    })),
              estirar(),
              panel(Panel2, "Panel2",
                    fila({boton(SBGrabar, "SBGrabar", "F2:Grabar"),
                          boton(SBContabilidad, "SBContabilidad", "F11:Contabilidad"),
                          boton(SBSagrilaft, "SBSagrilaft", "F6:Sagrilaft"),
                          boton(AdvGlowButton1, "AdvGlowButton1", "Lee RUT"), estirar(),
                          boton(SBSalir, "SBSalir", "Esc:Cancelar")})),
          },
          4));
  PContabilidad->hide();
  GSagrilaft->hide();

  const std::pair<QLineEdit*, const char*> textos[] = {{ENit, "TERC_NIT"},
                                                       {EDv, "TERC_DV"},
                                                       {ENombre, "TERC_NOM"},
                                                       {EApellido1, "TERC_APELLIDO1"},
                                                       {EApellido2, "TERC_APELLIDO2"},
                                                       {ENombre1, "TERC_NOMBRE1"},
                                                       {ENombre2, "TERC_NOMBRE2"},
                                                       {ENitconta, "TERC_NITCONTA"},
                                                       {EDvdian, "TERC_DVDIAN"},
                                                       {EActividad, "TERC_ACTIVIDAD"},
                                                       {EDireccion, "TERC_DIR"},
                                                       {ETelefono, "TERC_TEL"},
                                                       {EFax, "TERC_FAX"},
                                                       {ECelular, "TERC_CEL"},
                                                       {EEmail, "TERC_EMAIL"},
                                                       {EEmailfe, "TERC_EMAILFE"},
                                                       {EContacto, "TERC_CONTACTO"},
                                                       {EAniv, "TERC_ANIV"},
                                                       {EZonapostal, "TERC_ZONAPOSTAL"},
                                                       {EObs, "TERC_OBS"},
                                                       {EFecautdat, "TERC_FECAUTDAT"},
                                                       {EEncautdat, "TERC_ENCAUTDAT"},
                                                       {EVractivo, "TERC_VRACTIVO"},
                                                       {EVrpasivo, "TERC_VRPASIVO"},
                                                       {EVrpatrimo, "TERC_VRPATRIMO"},
                                                       {EVringreso, "TERC_VRINGRESO"},
                                                       {EVregresos, "TERC_VREGRESOS"}};
  for (const auto& [e, c] : textos) enlaces->campo(e, c);
  const std::pair<QCheckBox*, const char*> casillas[] = {{ckCliente, "TERC_CLIE"},  {ckAcreedor, "TERC_PROV"},
                                                         {ckEmpleado, "TERC_EMPL"}, {ckConductor, "TERC_CONDUCTOR"},
                                                         {ckExento, "TERC_EXENTO"}, {ckSimplifica, "TERC_SIMPLIFICA"}};
  for (const auto& [c, campo] : casillas) enlaces->casilla(c, campo);
  enlaces->lista(CBIdextr, "TERC_IDEXTR", {{"C", "Col"}, {"E", "Ext"}});
  enlaces->lista(CBConcsh, "TERC_CONCSH",
                 {{1, "Venta/Compra de servicios"},
                  {2, "Venta/Compra de Bienes"},
                  {3, "Venta/Compra Bienes y servicios"},
                  {4, "Venta/Compra para terceros"},
                  {5, "Venta Activos fijos"}});
  enlaces->lista(CBTipoid, "TERC_TIPOID", CTipos, "TIID_COD",
                 [](const kv::ClientDataSet& ds, int f) { return nombre_de_nvotercero(ds, f, "TIID_NOM"); });
  enlaces->lista(CBCiudad, "CIUD_COD", CCiudades, "CIUD_COD",
                 [](const kv::ClientDataSet& ds, int f) { return nombre_de_nvotercero(ds, f, "CIUD_NOM"); });
  enlaces->lista(CBPais, "PAIS_ID", CPaises, "PAIS_ID",
                 [](const kv::ClientDataSet& ds, int f) { return nombre_de_nvotercero(ds, f, "PAIS_NOM"); });
  enlaces->al_cambiar = [this](const QString& campo) { campo_cambiado(campo); };

  teclas->agregar(Qt::Key_F2, [this] { SBGrabarClick(); });
  teclas->agregar(Qt::Key_F11, [this] {
    PContabilidad->show();
    ckExento->setFocus(Qt::OtherFocusReason);
  });
  teclas->agregar(Qt::Key_F6, [this] { SBSagrilaft->click(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBGrabar, [this] { SBGrabarClick(); });
  kv::al_pulsar(SBContabilidad, [this] {
    PContabilidad->show();
    ckExento->setFocus(Qt::OtherFocusReason);
  });
  kv::al_pulsar(BContinuar, [this] { PContabilidad->hide(); });
  kv::al_pulsar(SBSagrilaft, [this] {
    GSagrilaft->show();
    EFecautdat->setFocus(Qt::OtherFocusReason);
  });
  kv::al_pulsar(BContinuar2, [this] { GSagrilaft->hide(); });
  kv::al_pulsar(AdvGlowButton1, [this] { AdvGlowButton1Click(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
  kv::al_pulsar(BCiudad, [this] { abrir_hija("Tfciudades"); });
  kv::al_pulsar(BPais, [this] { abrir_hija("Tfpaises"); });
}

void Tfnvotercero::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel2);
  auto conf = [](const char* m, const char* c, const char* p) { return fdm->configuracion(m, c, p).trimmed(); };
  const bool dv_fijo =
      conf(kContaNvotercero, kTercerosNvotercero, "PERMITIR MODIFICAR DIGITO DE VERIFICACION DEL NIT") == "NO";
  EDv->setReadOnly(dv_fijo);
  EDv->setFocusPolicy(dv_fijo ? Qt::NoFocus : Qt::StrongFocus);
  obligatorios_ = conf(kContaNvotercero, kTercerosNvotercero,
                       "DATOS DE DIRECCION, CIUDAD, PAIS, TELEFONO Y MAIL OBLIGATORIOS") == "SI";
  const QString fax = conf("GENERAL", "GENERAL", "NOMBRE DEL CAMPO DE FAX");
  if (!fax.isEmpty()) LFax->setText(fax);
  ciudad_sugerida_ = conf(kContaNvotercero, kTercerosNvotercero, "CODIGO DE CIUDAD A SUGERIR");
  letras_ = conf(kContaNvotercero, kTercerosNvotercero, "PERMITIR LETRAS Y CARACTERES ADICIONALES EN NIT") != "NO";
  if (!letras_) ENit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,20}"), ENit));
  abrir_listas();
  CTercero->set_parametro("NIT", QString());
  CTercero->abrir();
  nuevo();
  const QString entregado = fdmter->nit_elegido.trimmed();
  if (!entregado.isEmpty()) {
    fdmter->nit_elegido.clear();
    devolver_ = true;
    poner("TERC_NIT", entregado);
  }
  const bool col_ext = conf("FACTURACION", "FACTURAS",
                            "ENVIAR IDENTIFICACION DEL CLIENTE SIN PRIMERA LETRA EN FACTURA ELECTRONICA") == "SI";
  CBIdextr->setVisible(col_ext);
}

void Tfnvotercero::abrir_listas() {
  for (auto* ds : {CTipos, CCiudades, CPaises}) {
    ds->cerrar();
    ds->abrir();
  }
  for (QComboBox* c : {CBTipoid, CBCiudad, CBPais}) enlaces->recargar(c);
}

void Tfnvotercero::defectos(kv::ClientDataSet& ds) {
  for (const char* c : {"TERC_CLIE", "TERC_PROV", "TERC_EMPL", "TERC_CONDUCTOR", "TERC_SIMPLIFICA", "TERC_EXENTO",
                        "TERC_TRANS", "TERC_DEPOS"})
    ds.set_valor(c, "N");
  ds.set_valor("TERC_TIPOID", "J");
  ds.set_valor("TERC_ESTADO", "S");
  ds.set_valor("PAIS_ID", "169");
  ds.set_valor("TERC_IDEXTR", "C");
  if (!ciudad_sugerida_.isEmpty()) {
    ds.set_valor("CIUD_COD", ciudad_sugerida_);
    if (CCiudades->localizar("CIUD_COD", ciudad_sugerida_)) ds.set_valor("TERC_CIU", CCiudades->texto("CIUD_NOM"));
  }
}

void Tfnvotercero::nuevo() {
  CTercero->agregar();
  tipo_cambiado(false);
  enlaces->mostrar();
  ENit->setFocus(Qt::OtherFocusReason);
}

void Tfnvotercero::FormActivate() {
  if (!CTercero->activo()) return;
  abrir_listas();
  // The city chosen with "F5:Selecciona" in the cities list.
  const QString ciudad = fdmter->codigo_ciudad.trimmed();
  fdmter->codigo_ciudad.clear();
  if (!ciudad.isEmpty()) poner("CIUD_COD", ciudad);
  ENit->setFocus(Qt::OtherFocusReason);
}

void Tfnvotercero::poner(const QString& campo, const QString& valor) {
  if (!CTercero->editando()) CTercero->editar();
  CTercero->set_valor(campo, valor.isEmpty() ? QVariant() : QVariant(valor));
  campo_cambiado(campo);
  enlaces->mostrar();
}

void Tfnvotercero::campo_cambiado(const QString& campo) {
  if (campo == "TERC_NIT") {
    revisar_nit();
  } else if (campo == "TERC_TIPOID") {
    tipo_cambiado(true);
  } else if (campo == "CIUD_COD") {
    const QString c = CTercero->texto("CIUD_COD").trimmed();
    const bool hay = !c.isEmpty() && CCiudades->localizar("CIUD_COD", c);
    CTercero->set_valor("TERC_CIU", hay ? QVariant(CCiudades->texto("CIUD_NOM").left(40)) : QVariant());
  }
  enlaces->mostrar();
}

void Tfnvotercero::revisar_nit() {
  const QString nit = CTercero->texto("TERC_NIT").trimmed();
  if (grabando_ || nit.isEmpty()) return;
  const QString extr = CTercero->texto("TERC_IDEXTR").trimmed();
  const QString efectivo = extr.isEmpty() || extr == "C" ? nit : extr + nit;
  if (fdmter->existe_nit(efectivo)) {
    kv::mostrar("El Nit ya está Registrado.");
    CTercero->set_valor("TERC_NIT", QVariant());
    return;
  }
  if (nit.contains(' ')) kv::mostrar("Advertencia: se está creando un tercero con espacios en el código.");
  if (!letras_) CTercero->set_valor("TERC_DV", fdmter->dv(nit));
}

void Tfnvotercero::tipo_cambiado(bool mover_foco) {
  const bool juridica = CTercero->texto("TERC_TIPOID").trimmed() == "J";
  for (QLineEdit* e : {EApellido1, EApellido2, ENombre1, ENombre2}) e->setEnabled(!juridica);
  if (juridica)
    for (const char* c : {"TERC_APELLIDO1", "TERC_APELLIDO2", "TERC_NOMBRE1", "TERC_NOMBRE2"})
      if (!CTercero->es_nulo(c)) CTercero->set_valor(c, QVariant());
  enlaces->mostrar();
  if (mover_foco) (juridica ? ENombre : EApellido1)->setFocus(Qt::OtherFocusReason);
}

void Tfnvotercero::SBGrabarClick() {
  grabando_ = true;
  // The NIT is checked again after any save, stored or refused.
  auto fin = qScopeGuard([this] { grabando_ = false; });
  EObs->setFocus(Qt::OtherFocusReason);
  enlaces->escribir();
  if (!CTercero->editando()) CTercero->editar();
  kv::componer_nombre_tercero(*CTercero);
  enlaces->mostrar();
  if (const QString falta = kv::falta_en_tercero(*CTercero, true, obligatorios_); !falta.isEmpty()) {
    kv::mostrar(falta);
    return;
  }
  auto t = [this](const char* c) { return CTercero->texto(c).trimmed(); };
  const QString tecleado = t("TERC_NIT");
  const QString extr = t("TERC_IDEXTR");
  if (!extr.isEmpty() && extr != "C") CTercero->set_valor("TERC_NIT", extr + tecleado);
  CTercero->set_valor("TERC_USUARIO", fdm->usuario.left(10));
  const QString nit = t("TERC_NIT");
  if (!fdmter->grabar_tercero(*CTercero)) {
    // The row stays as typed, to be mended and stored again.
    if (!CTercero->editando()) CTercero->editar();
    CTercero->set_valor("TERC_NIT", tecleado);
    enlaces->mostrar();
    return;
  }
  if (devolver_) {
    fdmter->nit_elegido = nit;
    cerrar();
    return;
  }
  CTercero->cerrar();
  CTercero->abrir();
  nuevo();
}

void Tfnvotercero::AdvGlowButton1Click() {
  const QString ruta = kv::dialogos().archivo_abrir(this, "Abrir", QString(), QString());
  if (ruta.isEmpty()) return;
  importar_rut(kv::rut::lineas_pdf(ruta));
}

void Tfnvotercero::importar_rut(const QStringList& lineas) {
  kv::rut::importar(lineas, [this](const QString& campo, const QString& valor) { poner(campo, valor); });
}

void Tfnvotercero::FormClose() {
  if (CTercero->activo()) {
    CTercero->cancelar();
    CTercero->descartar_cambios();
    CTercero->cerrar();
  }
}
