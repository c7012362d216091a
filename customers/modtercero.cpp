#include "customers/modtercero.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "data/ficha_tercero.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/dmter.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "platform/dialogos.h"
#include "ui/construir.h"
#include "ui/enlace.h"

using namespace kv::ui;

namespace {

const char* const kContaModtercero = "CONTABILIDAD";
const char* const kTercerosModtercero = "TERCEROS";
const QStringList kBotonesCuentasModtercero = {"SBModificar", "SBNueva", "SBBorrar"};

// The accounts of the panel: the local one, checked against the local chart, and its NIIF twin.
struct Cuenta {
  const char* local;
  const char* niif;
};
const Cuenta kCuentas[] = {{"TERC_CTACLIENTE", "TERC_CTACLIENIIF"},
                           {"TERC_CTARTFTE", "TERC_CTARFTENIIF"},
                           {"TERC_CTAVENTA", "TERC_CTAVTANIIF"},
                           {"TERC_CTARTIVA", "TERC_CTARIVANIIF"},
                           {"TERC_CTARTICA", "TERC_CTARICANIIF"}};

QString nombre_de_modtercero(const kv::ClientDataSet& ds, int fila, const char* campo) {
  return ds.valor(fila, campo).toString().trimmed();
}

}  // namespace

Tfmodtercero::Tfmodtercero(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fmodtercero");
  setWindowTitle("Modificar tercero");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(700, 540, 0, 0);
  resize(700, 540);

  CTercero = new kv::ClientDataSet("CTercero", this);
  CTercero->set_conexion(&fdm->Ketrova);
  CTercero->set_origen("QTercero");
  CTercero->set_sql("SELECT * FROM TERCEROS WHERE TERC_NIT = :NIT");
  CTercero->set_tabla_actualizacion("TERCEROS", {"TERC_NIT"});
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

  auto cta = Opciones{.ancho = 130, .largo = 20};
  auto monto = Opciones{.ancho = 130, .monto = true};
  construir(
      this,
      columna(
          {
              fila({
                  formulario(
                      {
                          {"N.I.T.:", fila({campo(ENit, "ENit", {.ancho = 170, .solo_lectura = true}), etiqueta("DV:"),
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
                  columna({
                              formulario({
                                  {"Teléfonos:", campo(ETelefono, "ETelefono", {.largo = 40})},
                                  {"Celular:", campo(ECelular, "ECelular", {.largo = 25})},
                                  {"e-mail:", campo(EEmail, "EEmail", {.largo = 100})},
                                  {"e-mail F.E.:", campo(EEmailfe, "EEmailfe", {.largo = 100})},
                                  {"Contacto:", campo(EContacto, "EContacto", {.largo = 60})},
                                  {"Aniversario:", campo(EAniv, "EAniv", {.ancho = 100})},
                                  {"Código postal:", campo(EZonapostal, "EZonapostal", {.ancho = 100, .largo = 8})},
                                  {"Observaciones ", campo(EObs, "EObs", {.largo = 500})},
                              }),
                              grupo(RGEstado, "RGEstado", "Estado ",
                                    fila({opcion(RBActivo, "RBActivo", "&Activo"),
                                          opcion(RBInactivo, "RBInactivo", "I&nactivo")})),
                              estirar(),
                          })
                      .estirar(2),
              }),
              fila({etiqueta(LFax, "LFax", "Fax:"), campo(EFax, "EFax", {.ancho = 160, .largo = 25}),
                    casilla(ckCliente, "ckCliente", "&Cliente"), casilla(ckAcreedor, "ckAcreedor", "Ac&reedor"),
                    casilla(ckEmpleado, "ckEmpleado", "&Empleado"), casilla(ckConductor, "ckConductor", "C&onductor"),
                    estirar()}),
              panel(
                  PCuentas, "PCuentas",
                  rejilla({
                      {nada(), etiqueta("Dec. 2649"), etiqueta("NIIF"), casilla(ckExento, "ckExento", "Exento de IVA")},
                      {etiqueta("Tercero:"), campo(ECtacliente, "ECtacliente", cta),
                       campo(ECtaclieniif, "ECtaclieniif", cta),
                       casilla(ckSimplifica, "ckSimplifica", "Régimen Simplificado")},
                      {etiqueta("R. fuente:"), campo(ECtartfte, "ECtartfte", cta),
                       campo(ECtarftenniif, "ECtarftenniif", cta), etiqueta("Concepto SDH:")},
                      {etiqueta("Ventas:"), campo(ECtaventa, "ECtaventa", cta), campo(ECtavtaniif, "ECtavtaniif", cta),
                       lista(CBConcsh, "CBConcsh")},
                      {etiqueta("R. I.V.A.:"), campo(ECtartiva, "ECtartiva", cta),
                       campo(ECtarivaniif, "ECtarivaniif", cta), nada()},
                      {etiqueta("R. ICA:"), campo(ECtartica, "ECtartica", cta),
                       campo(ECtaricaniif, "ECtaricaniif", cta), boton(BContinuar, "BContinuar", "Continuar")},
                  })),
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
              etiqueta(LModificado, "LModificado", "Modificado: "),
              estirar(),
              panel(Panel2, "Panel2",
                    fila({boton(SBGrabar, "SBGrabar", "F2:Grabar"),
                          boton(SBContabilidad, "SBContabilidad", "F7:Contabilidad"),
                          boton(SBDoctos, "SBDoctos", "F8:Doctos"), boton(SBSagrilaft, "SBSagrilaft", "F6:Sagrilaft"),
                          estirar(), boton(SBDoctos2, "SBDoctos2", "F8:Doctos"),
                          boton(SBSalir, "SBSalir", "Esc:Cancelar")})),
          },
          4));
  PCuentas->hide();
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
                                                       {ECtacliente, "TERC_CTACLIENTE"},
                                                       {ECtaclieniif, "TERC_CTACLIENIIF"},
                                                       {ECtartfte, "TERC_CTARTFTE"},
                                                       {ECtarftenniif, "TERC_CTARFTENIIF"},
                                                       {ECtaventa, "TERC_CTAVENTA"},
                                                       {ECtavtaniif, "TERC_CTAVTANIIF"},
                                                       {ECtartiva, "TERC_CTARTIVA"},
                                                       {ECtarivaniif, "TERC_CTARIVANIIF"},
                                                       {ECtartica, "TERC_CTARTICA"},
                                                       {ECtaricaniif, "TERC_CTARICANIIF"},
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
  enlaces->lista(CBConcsh, "TERC_CONCSH",
                 {{1, "Venta/Compra de servicios"},
                  {2, "Venta/Compra de Bienes"},
                  {3, "Venta/Compra Bienes y servicios"},
                  {4, "Venta/Compra para terceros"},
                  {5, "Venta Activos fijos"}});
  enlaces->lista(CBTipoid, "TERC_TIPOID", CTipos, "TIID_COD",
                 [](const kv::ClientDataSet& ds, int f) { return nombre_de_modtercero(ds, f, "TIID_NOM"); });
  enlaces->lista(CBCiudad, "CIUD_COD", CCiudades, "CIUD_COD",
                 [](const kv::ClientDataSet& ds, int f) { return nombre_de_modtercero(ds, f, "CIUD_NOM"); });
  enlaces->lista(CBPais, "PAIS_ID", CPaises, "PAIS_ID",
                 [](const kv::ClientDataSet& ds, int f) { return nombre_de_modtercero(ds, f, "PAIS_NOM"); });
  enlaces->al_cambiar = [this](const QString& campo) { campo_cambiado(campo); };
  for (QRadioButton* r : {RBActivo, RBInactivo})
    connect(r, &QRadioButton::clicked, this, [this] {
      kv::proteger([this] {
        if (!CTercero->editando()) CTercero->editar();
        CTercero->set_valor("TERC_ESTADO", RBActivo->isChecked() ? "S" : "N");
      });
    });
  ECtacliente->installEventFilter(this);
  ECtaclieniif->installEventFilter(this);

  // F2 is ignored while the button is disabled (no access).
  teclas->agregar(Qt::Key_F2, [this] {
    if (SBGrabar->isEnabled()) SBGrabarClick();
  });
  // The keys the buttons show act as their clicks.
  teclas->agregar(Qt::Key_F6, [this] { SBSagrilaft->click(); });
  teclas->agregar(Qt::Key_F7, [this] { SBContabilidad->click(); });
  teclas->agregar(Qt::Key_F8, [this] { SBDoctos->click(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBGrabar, [this] { SBGrabarClick(); });
  kv::al_pulsar(SBContabilidad, [this] {
    PCuentas->show();
    ECtacliente->setFocus(Qt::OtherFocusReason);
  });
  kv::al_pulsar(BContinuar, [this] { PCuentas->hide(); });
  kv::al_pulsar(SBSagrilaft, [this] { GSagrilaft->show(); });
  kv::al_pulsar(BContinuar2, [this] { GSagrilaft->hide(); });
  kv::al_pulsar(SBDoctos, [this] { SBDoctosClick(); });
  kv::al_pulsar(SBDoctos2, [this] { SBDoctosClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
  kv::al_pulsar(BCiudad, [this] { abrir_hija("Tfciudades"); });
  kv::al_pulsar(BPais, [this] { abrir_hija("Tfpaises"); });
}

bool Tfmodtercero::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel2);
  auto conf = [](const char* m, const char* c, const char* p) { return fdm->configuracion(m, c, p).trimmed(); };
  const bool dv_fijo =
      conf(kContaModtercero, kTercerosModtercero, "PERMITIR MODIFICAR DIGITO DE VERIFICACION DEL NIT") == "NO";
  EDv->setReadOnly(dv_fijo);
  EDv->setFocusPolicy(dv_fijo ? Qt::NoFocus : Qt::StrongFocus);
  obligatorios_ = conf(kContaModtercero, kTercerosModtercero,
                       "DATOS DE DIRECCION, CIUDAD, PAIS, TELEFONO Y MAIL OBLIGATORIOS") == "SI";
  const QString fax = conf("GENERAL", "GENERAL", "NOMBRE DEL CAMPO DE FAX");
  if (!fax.isEmpty()) LFax->setText(fax);
  for (auto* ds : {CTipos, CCiudades, CPaises}) ds->abrir();
  for (QComboBox* c : {CBTipoid, CBCiudad, CBPais}) enlaces->recargar(c);
  nit_ = fdmter->nit_tercero.trimmed();
  fdmter->nit_tercero.clear();
  CTercero->set_parametro("NIT", nit_);
  CTercero->abrir();
  if (CTercero->vacio()) {
    kv::mostrar("No se encontró el NIT seleccionado.");
    return false;
  }
  CTercero->editar();
  CTercero->set_valor("TERC_USUARIO", fdm->usuario.left(10));
  tipo_cambiado(false);
  (CTercero->texto("TERC_ESTADO") == "N" ? RBInactivo : RBActivo)->setChecked(true);
  SBGrabar->setEnabled(fdm->valide_acceso(kv::modulo_terceros(), 10));
  ultimo_cambio();
  enlaces->mostrar();
  return true;
}

void Tfmodtercero::FormActivate() {
  if (eligiendo_) return;
  ENombre->setFocus(Qt::OtherFocusReason);
}

void Tfmodtercero::ultimo_cambio() {
  const auto f = kv::filas(fdm->Ketrova,
                           "SELECT FIRST 1 AUDI_FECHA, AUDI_HORA, AUDI_USUARIO FROM AUDITORIA WHERE TIDO_COD = 102 AND "
                           "AUDI_COD = ? ORDER BY AUDI_FECHA DESC, AUDI_HORA DESC, AUDI_ID DESC",
                           {nit_});
  QString t = "Modificado: ";
  if (!f.empty())
    t += f[0][0].toDate().toString("yyyy/MM/dd") + "  " + f[0][1].toTime().toString("HH:mm:ss").left(8) + "  " +
         f[0][2].toString().trimmed();
  LModificado->setText(t);
}

void Tfmodtercero::campo_cambiado(const QString& campo) {
  if (campo == "TERC_TIPOID") {
    tipo_cambiado(true);
  } else if (campo == "CIUD_COD") {
    const QString c = CTercero->texto("CIUD_COD").trimmed();
    const bool hay = !c.isEmpty() && CCiudades->localizar("CIUD_COD", c);
    CTercero->set_valor("TERC_CIU", hay ? QVariant(CCiudades->texto("CIUD_NOM").left(40)) : QVariant());
  } else {
    for (const Cuenta& k : kCuentas)
      if (campo == k.local) cuenta_cambiada(campo, false);
  }
  enlaces->mostrar();
}

void Tfmodtercero::tipo_cambiado(bool mover_foco) {
  const bool juridica = CTercero->texto("TERC_TIPOID").trimmed() == "J";
  for (QLineEdit* e : {EApellido1, EApellido2, ENombre1, ENombre2}) e->setEnabled(!juridica);
  if (juridica && mover_foco)
    for (const char* c : {"TERC_APELLIDO1", "TERC_APELLIDO2", "TERC_NOMBRE1", "TERC_NOMBRE2"})
      CTercero->set_valor(c, QVariant());
  if (mover_foco) (juridica ? ENombre : EApellido1)->setFocus(Qt::OtherFocusReason);
}

void Tfmodtercero::cuenta_cambiada(const QString& campo, bool niif) {
  const QString v = CTercero->texto(campo).trimmed();
  if (v.isEmpty()) return;
  if (v.startsWith('?')) {
    elegir_cuenta(campo, v.mid(1), niif);
    return;
  }
  if (!(niif ? fdmcnt->valide_cuenta_niif(v) : fdmcnt->valide_cuenta(v))) CTercero->set_valor(campo, QVariant());
}

bool Tfmodtercero::elegir_cuenta(const QString& campo, const QString& inicial, bool niif) {
  fdmcnt->cuenta_inicial = inicial;
  eligiendo_ = true;
  const bool ok = kv::ejecutar_selector(niif ? "Tfcuentasniif" : "Tfcuentas", this, kBotonesCuentasModtercero);
  eligiendo_ = false;
  fdmcnt->cuenta_inicial.clear();
  if (!ok) return false;
  if (!CTercero->editando()) CTercero->editar();
  CTercero->set_valor(
      campo, fdmcnt->cuenta_elegida.trimmed().isEmpty() ? QVariant() : QVariant(fdmcnt->cuenta_elegida.trimmed()));
  fdmcnt->cuenta_elegida.clear();
  fdmcnt->eleccion_niif = false;
  enlaces->mostrar();
  return true;
}

bool Tfmodtercero::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::MouseButtonDblClick && (o == ECtacliente || o == ECtaclieniif)) {
    // The NIIF customer account is chosen from the NIIF chart.
    const bool niif = o == ECtaclieniif;
    kv::proteger([&] {
      elegir_cuenta(niif ? "TERC_CTACLIENIIF" : "TERC_CTACLIENTE", static_cast<QLineEdit*>(o)->text(), niif);
    });
    return true;
  }
  return kv::Ventana::eventFilter(o, e);
}

void Tfmodtercero::SBGrabarClick() {
  enlaces->escribir();
  if (!CTercero->editando()) CTercero->editar();
  kv::componer_nombre_tercero(*CTercero);
  enlaces->mostrar();
  if (const QString falta = kv::falta_en_tercero(*CTercero, false, obligatorios_); !falta.isEmpty()) {
    kv::mostrar(falta);
    return;
  }
  CTercero->set_valor("TERC_USUARIO", fdm->usuario.left(10));
  if (!fdmter->grabar_tercero(*CTercero)) return;
  CTercero->editar();
  ultimo_cambio();
  enlaces->mostrar();
  ENit->setFocus(Qt::OtherFocusReason);
}

void Tfmodtercero::SBDoctosClick() {
  fdmter->nit_tercero = nit_;
  if (!abrir_hija("Tfdocsterc")) fdmter->nit_tercero.clear();
}

void Tfmodtercero::FormClose() {
  if (CTercero->activo()) {
    CTercero->cancelar();
    CTercero->descartar_cambios();
    CTercero->cerrar();
  }
}
