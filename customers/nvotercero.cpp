/*
 * Runs a data entry window over one CTercero row: the constructor builds the fields and binds them
 * to the row, and FormCreate reads the settings, opens the lists and starts a blank row. Typed
 * values reach campo_cambiado through enlaces, while values set by code go through poner, so both
 * meet the same rules for NIT, type and city. SBGrabarClick completes and checks the row before
 * storing it. Other windows exchange data with this one through fdmter: nit_elegido carries a NIT
 * in and back out, and codigo_ciudad brings a chosen city.
 */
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

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmter.h"
#include "data/ficha_tercero.h"
#include "data/modulos.h"
#include "data/sello_cambio.h"
#include "data/ventanas.h"
#include "platform/dialogos.h"
#include "ui/construir.h"
#include "ui/enlace.h"
#include "ui/rut.h"

using namespace kv::ui;

namespace {

const char* const kContaNvotercero = "CONTABILIDAD";
const char* const kTercerosNvotercero = "TERCEROS";

}  // namespace

// The new third party: NIT with its DIAN check digit, identification type, the name typed whole for a company or
// composed from surnames and first names for a person, address and contact data, roles and tax data, filled by hand or
// read from the third party's tax registry PDF ("Lee RUT"). F2 stores it with its customer or supplier row and starts
// the next one; opened for a NIT an accounting window did not find, it hands the stored NIT back and closes.
Tfnvotercero::Tfnvotercero(QWidget* parent) : kv::VentanaTercero(parent) {
  setObjectName("fnvotercero");
  setWindowTitle("Nuevo tercero");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(720, 560, 0, 0);
  resize(720, 560);

  // Set before FormCreate calls nuevo(), so that the first row already gets its defaults.
  CTercero->al_nuevo_registro = [this](kv::ClientDataSet& ds) { defectos(ds); };

  construir(
      this,
      columna(
          {
              fila({
                  datos_tercero(fila({lista(CBIdextr, "CBIdextr", {.ancho = 60}),
                                      campo(ENit, "ENit", {.ancho = 170, .largo = 20}), etiqueta("DV:"),
                                      campo(EDv, "EDv", {.ancho = 30, .largo = 1}), estirar()}))
                      .estirar(3),
                  contacto_tercero().estirar(2),
              }),
              fila({etiqueta(LFax, "LFax", "Fax:"), campo(EFax, "EFax", {.ancho = 160, .largo = 25}),
                    casilla(ckCliente, "ckCliente", "&Cliente"), casilla(ckAcreedor, "ckAcreedor", "&Acreedor"),
                    casilla(ckEmpleado, "ckEmpleado", "&Empleado"), casilla(ckConductor, "ckConductor", "C&onductor"),
                    estirar()}),
              panel(PContabilidad, "PContabilidad",
                    fila({casilla(ckExento, "ckExento", "Exento de IVA"),
                          casilla(ckSimplifica, "ckSimplifica", "Régimen Simplificado"), etiqueta("Concepto SDH:"),
                          lista(CBConcsh, "CBConcsh").estirar(1), boton(BContinuar, "BContinuar", "Continuar")})),
              sagrilaft_tercero(),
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

  enlazar_tercero();
  // "E" is put in front of the NIT when it is checked and stored; "C" adds nothing.
  enlaces->lista(CBIdextr, "TERC_IDEXTR", {{"C", "Col"}, {"E", "Ext"}});
  enlazar_listas_tercero();
  enlaces->al_cambiar = [this](const QString& campo) { campo_cambiado(campo); };

  teclas->agregar(Qt::Key_F2, [this] { SBGrabarClick(); });
  teclas->agregar(Qt::Key_F11, [this] {
    PContabilidad->show();
    ckExento->setFocus(Qt::OtherFocusReason);
  });
  // Goes through the button, so key and click share one body; Qt ignores click() on a disabled
  // button.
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
  // The city picked there comes back through fdmter->codigo_ciudad and is taken up in
  // FormActivate.
  kv::al_pulsar(BCiudad, [this] { abrir_hija("Tfciudades"); });
  kv::al_pulsar(BPais, [this] { abrir_hija("Tfpaises"); });
}

void Tfnvotercero::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel2);
  auto conf = [](const char* m, const char* c, const char* p) { return fdm->configuracion(m, c, p).trimmed(); };
  // Only an exact "NO" locks the check digit. Without focus, the locked field is also skipped by
  // the Tab key.
  const bool dv_fijo =
      conf(kContaNvotercero, kTercerosNvotercero, "PERMITIR MODIFICAR DIGITO DE VERIFICACION DEL NIT") == "NO";
  EDv->setReadOnly(dv_fijo);
  EDv->setFocusPolicy(dv_fijo ? Qt::NoFocus : Qt::StrongFocus);
  obligatorios_ = conf(kContaNvotercero, kTercerosNvotercero,
                       "DATOS DE DIRECCION, CIUDAD, PAIS, TELEFONO Y MAIL OBLIGATORIOS") == "SI";
  const QString fax = conf("GENERAL", "GENERAL", "NOMBRE DEL CAMPO DE FAX");
  if (!fax.isEmpty()) LFax->setText(fax);
  // Must be read before nuevo(), because defectos() uses it for the first row.
  ciudad_sugerida_ = conf(kContaNvotercero, kTercerosNvotercero, "CODIGO DE CIUDAD A SUGERIR");
  // Letters are allowed unless the setting says "NO". When they are not, the NIT field takes up to
  // 20 digits and revisar_nit computes the check digit; otherwise the digit stays as typed.
  letras_ = conf(kContaNvotercero, kTercerosNvotercero, "PERMITIR LETRAS Y CARACTERES ADICIONALES EN NIT") != "NO";
  if (!letras_) ENit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,20}"), ENit));
  // Opened before nuevo(), since defectos() looks up the suggested city's name in CCiudades.
  abrir_listas();
  CTercero->set_parametro("NIT", QString());
  CTercero->abrir();
  nuevo();
  // Handled after nuevo(), because the NIT has to land in the new row. It is cleared from fdmter
  // at once, so a cancelled window hands nothing back; devolver_ makes a successful save put the
  // stored NIT there. As it goes through poner, it gets the same duplicate check as a typed one.
  const QString entregado = fdmter->nit_elegido.trimmed();
  if (!entregado.isEmpty()) {
    fdmter->nit_elegido.clear();
    devolver_ = true;
    poner("TERC_NIT", entregado);
  }
  const bool col_ext = conf("FACTURACION", "FACTURAS",
                            "ENVIAR IDENTIFICACION DEL CLIENTE SIN PRIMERA LETRA EN FACTURA ELECTRONICA") == "SI";
  // While hidden, the list keeps the default "C", so the NIT is stored without a prefix.
  CBIdextr->setVisible(col_ext);
}

// Closing and reopening reads the tables again, so a city or country added in a child window
// appears in the lists on return.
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
  // The code is set even if it is not in the list; the name is filled only when it is found.
  if (!ciudad_sugerida_.isEmpty()) {
    ds.set_valor("CIUD_COD", ciudad_sugerida_);
    if (CCiudades->localizar("CIUD_COD", ciudad_sugerida_)) ds.set_valor("TERC_CIU", CCiudades->texto("CIUD_NOM"));
  }
}

// Needs CTercero open. The type rules run on the defaults without moving the focus, which belongs
// in the NIT field.
void Tfnvotercero::nuevo() {
  CTercero->agregar();
  tipo_cambiado(false);
  enlaces->mostrar();
  ENit->setFocus(Qt::OtherFocusReason);
}

void Tfnvotercero::FormActivate() {
  // Nothing to refresh before FormCreate has opened the row or after FormClose has closed it.
  if (!CTercero->activo()) return;
  abrir_listas();
  // The city chosen with "F5:Selecciona" in the cities list.
  const QString ciudad = fdmter->codigo_ciudad.trimmed();
  // Cleared once taken, so a later activation does not overwrite a city changed since. The lists
  // were reloaded first, which lets the rule find the name of a city just created.
  fdmter->codigo_ciudad.clear();
  if (!ciudad.isEmpty()) poner("CIUD_COD", ciudad);
  ENit->setFocus(Qt::OtherFocusReason);
}

// Writes a value that was not typed and runs that field's rule by hand. An empty text is stored as
// null.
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
    // An empty or unknown code clears the city name, so the row does not keep the previous city's
    // name.
    const bool hay = !c.isEmpty() && CCiudades->localizar("CIUD_COD", c);
    CTercero->set_valor("TERC_CIU", hay ? QVariant(CCiudades->texto("CIUD_NOM").left(40)) : QVariant());
  }
  enlaces->mostrar();
}

// Looks for the NIT in the form it would be stored in: with "E", 123 is searched as "E123"; with
// "C" or no type, as "123". A duplicate is blanked and the rest of the row stays. The check digit
// is computed from the NIT without its prefix.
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

// For a company, disables the four person name fields and empties those that hold something, so
// that a name typed before the type changed is not stored. The focus then goes to the first name
// field that applies, unless the caller places it itself.
void Tfnvotercero::tipo_cambiado(bool mover_foco) {
  const bool juridica = kv::tipo_persona_juridica(fdm->Ketrova, CTercero->texto("TERC_TIPOID"));
  for (QLineEdit* e : {EApellido1, EApellido2, ENombre1, ENombre2}) e->setEnabled(!juridica);
  if (juridica)
    for (const char* c : {"TERC_APELLIDO1", "TERC_APELLIDO2", "TERC_NOMBRE1", "TERC_NOMBRE2"})
      if (!CTercero->es_nulo(c)) CTercero->set_valor(c, QVariant());
  enlaces->mostrar();
  if (mover_foco) (juridica ? ENombre : EApellido1)->setFocus(Qt::OtherFocusReason);
}

void Tfnvotercero::SBGrabarClick() {
  // Raised before the focus moves, because finishing the NIT field's edit can run revisar_nit,
  // which could show a message or blank the NIT in the middle of the save.
  grabando_ = true;
  // The NIT is checked again after any save, stored or refused.
  auto fin = qScopeGuard([this] { grabando_ = false; });
  // Taking the focus away makes Qt finish the edit in the field being typed in; escribir() then
  // writes the fields to the row.
  EObs->setFocus(Qt::OtherFocusReason);
  enlaces->escribir();
  if (!CTercero->editando()) CTercero->editar();
  // Composed before the check, so that falta_en_tercero sees the finished name.
  kv::componer_nombre_tercero(fdm->Ketrova, *CTercero);
  enlaces->mostrar();
  QString campo;
  if (const QString falta = kv::falta_en_tercero(*CTercero, true, obligatorios_, &campo); !falta.isEmpty()) {
    kv::mostrar(falta);
    enlaces->enfocar(campo);
    return;
  }
  auto t = [this](const char* c) { return CTercero->texto(c).trimmed(); };
  // Kept without the prefix for a refused save. With "E" and 123 the row goes out as "E123"; if
  // 123 were not put back, the next F2 would build "EE123".
  const QString tecleado = t("TERC_NIT");
  const QString extr = t("TERC_IDEXTR");
  if (!extr.isEmpty() && extr != "C") CTercero->set_valor("TERC_NIT", extr + tecleado);
  kv::selle_cambio(*CTercero, "TERC_USUARIO", fdm->usuario);
  // Read after the prefix is added, so the window that asked receives the NIT as stored.
  const QString nit = t("TERC_NIT");
  if (!fdmter->grabar_tercero(*CTercero)) {
    // The row stays as typed, to be mended and stored again.
    if (!CTercero->editando()) CTercero->editar();
    CTercero->set_valor("TERC_NIT", tecleado);
    enlaces->mostrar();
    return;
  }
  kv::avisar_tercero_grabado("El tercero", *CTercero);
  if (devolver_) {
    fdmter->nit_elegido = nit;
    cerrar();
    return;
  }
  // Reopens with the empty NIT set in FormCreate, leaving the stored row behind before the next
  // one is added.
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
  // Uses poner rather than writing the row directly, so each value read from the registry passes
  // the same rules as a typed one and the screen follows.
  kv::rut::importar(lineas, [this](const QString& campo, const QString& valor) { poner(campo, valor); });
}

// Drops the row being edited, then the changes not yet stored, and only then closes. Leaving the
// window open on a half-filled row therefore stores nothing.
void Tfnvotercero::FormClose() {
  if (CTercero->activo()) {
    CTercero->cancelar();
    CTercero->descartar_cambios();
    CTercero->cerrar();
  }
}
