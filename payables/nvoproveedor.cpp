/*
 * Edits one supplier record held in the datasets CTercero, CProveedor and CContactos. Typed text
 * goes from the fields to the datasets with escribir() and comes back with mostrar(), through
 * enlaces_ for the third party and enlaces_prov_ for the supplier row, so handlers that read a
 * dataset write the fields first. FormCreate opens a blank record, the NIT and type handlers keep
 * the dependent columns in step, and SBGrabarClick checks, stores, copies and starts over. The
 * flags revisando_ and grabando_ keep the NIT check from running inside itself or during a store.
 */
#include "payables/nvoproveedor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScopeGuard>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmter.h"
#include "data/ficha_tercero.h"
#include "data/modulos.h"
#include "data/sello_cambio.h"
#include "net/adquiriente.h"
#include "platform/dialogos.h"
#include "platform/programa.h"
#include "ui/enlace.h"
#include "ui/rut.h"

namespace prov = kv::proveedores;

// "Nuevo acreedor": a new supplier, its third party, supplier row and contacts typed and stored together by F2, then
// copied to the related companies; the window stays with a blank record for the next one. A NIT already a supplier is
// refused; a third party that is no supplier yet can be marked as one. The type decides between a company name and a
// person's four name parts; the check digit follows the NIT. "Lee RUT" fills the record from the tax registry's PDF and
// "DIAN" the name and e-mail from the e-invoicing provider.
Tfnvoproveedor::Tfnvoproveedor(QWidget* parent) : FichaProveedor(parent) {
  setObjectName("fnvoproveedor");
  setWindowTitle("Nuevo acreedor");
  colocacion = kv::Colocacion::centrada(555, 600, 140, 135);
  resize(555, 600);
  // The editor's own: the state, the responsibilities, the audit mark, the documents and the e-mail, the groups.
  for (QWidget* x : std::initializer_list<QWidget*>{RGEstado, LRegistro, LResp, ERespRut, BResp, LResponsabilidades,
                                                    SBDoctos, BCorreo, BGrupo})
    x->hide();
  kv::al_pulsar(BDian, [this] { BDianClick(); });
  // A cancelled dialog gives an empty path and leaves the record as it was.
  kv::al_pulsar(BLeeRut, [this] {
    const QString ruta = kv::dialogos().archivo_abrir(this, "Abrir", QString(), QString());
    if (ruta.isEmpty()) return;
    importar_rut(kv::rut::lineas_pdf(ruta));
  });
  kv::al_pulsar(BBanco, [this] { BBancoClick(); });
}

// Returns false, after a message, when the user has no access to suppliers; the blank record is
// already open by then.
bool Tfnvoproveedor::FormCreate() {
  leer_configuracion();
  // With letras_ false the NIT takes digits only, 20 at most; the lower bound of 0 lets the field
  // be emptied again.
  if (!letras_) ENit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,20}"), ENit));
  prov::abrir_registro_proveedor(r_, "0");
  nuevo();
  if (!prov::acceso_proveedores()) {
    kv::mostrar(prov::kAccesoNoPermitido);
    return false;
  }
  return true;
}

// Needs a freshly opened registry: both callers run abrir_registro_proveedor first, and this adds
// the row and its defaults.
void Tfnvoproveedor::nuevo() {
  contactos_ = 0;
  primer_cambio_hecho_ = false;
  CTercero->agregar();
  QString nombre_ciudad;
  // When the suggested city is not in CCiudades the name stays empty, yet the code is still passed
  // on to the defaults.
  if (!ciudad_sugerida_.isEmpty() && CCiudades->localizar("CIUD_COD", ciudad_sugerida_))
    nombre_ciudad = CCiudades->texto("CIUD_NOM").trimmed().left(40);
  prov::defectos_tercero_proveedor(*CTercero, ciudad_sugerida_, nombre_ciudad);
  tipo_cambiado(true);
  nuevo_proveedor_si_falta();
  enlaces_->mostrar();
  enlaces_prov_->mostrar();
  ENit->setFocus(Qt::OtherFocusReason);
}

// While a dialog of this check is open, revisando_ turns a second call away; the scope guard
// clears it on every return. An empty NIT is not judged.
void Tfnvoproveedor::nit_cambiado() {
  const QString nit = CTercero->texto("TERC_NIT").trimmed();
  if (revisando_ || grabando_ || nit.isEmpty()) return;
  revisando_ = true;
  auto fin = qScopeGuard([this] { revisando_ = false; });
  // Asked before existe_nit, so that the question about marking is put only for a third party that
  // is not a supplier yet.
  if (fdmter->valide_proveedor(nit) == "S") {
    kv::mostrar(prov::kProveedorRegistrado);
    return;
  }
  if (fdmter->existe_nit(nit)) {
    if (!kv::dialogos().pregunta(this, kv::nombre_programa(), "NIT ya registrado, marcar como proveedor?")) return;
    // The group already picked in this window goes along with the mark; without a supplier row it
    // is empty.
    const QString grupo = CProveedor->vacio() ? QString() : CProveedor->texto("GRPR_COD").trimmed();
    // Once the existing third party is marked, the window closes without storing the record typed
    // here. If marking fails, it stays open.
    if (prov::marcar_como_proveedor(fdm->Ketrova, nit, grupo)) {
      kv::avisar_tercero_grabado("El acreedor", nit, fdmter->nom_tercero(nit));
      cerrar();
    }
    return;
  }
  nuevo_proveedor_si_falta();
  if (!CProveedor->editando()) CProveedor->editar();
  // The code follows the NIT until the user gives it one of its own.
  const QString codigo = CProveedor->texto("PROV_COD").trimmed();
  // TERC_NIT still holds the previous NIT here. Example: 900555001 gives code 900555001; corrected
  // to 900555002, the code equals the old NIT and follows it, while a code typed as ANDINA stays.
  if (codigo.isEmpty() || codigo == CProveedor->texto("TERC_NIT").trimmed()) CProveedor->set_valor("PROV_COD", nit);
  // Must come after the comparison above, which needs the old value.
  CProveedor->set_valor("TERC_NIT", nit);
  enlaces_prov_->mostrar();
  if (!letras_) CTercero->set_valor("TERC_DV", fdmter->dv(nit));
}

// nuevo() passes primera as true to set up a blank record without moving the focus, which it then
// gives to the NIT itself.
void Tfnvoproveedor::tipo_cambiado(bool primera) {
  const bool juridica = tipo_juridico();
  for (QLineEdit* e : {EApellido1, EApellido2, ENombre1, ENombre2}) e->setEnabled(!juridica);
  // A company keeps no name parts; columns that are already null are not written.
  if (juridica)
    for (const char* c : {"TERC_APELLIDO1", "TERC_APELLIDO2", "TERC_NOMBRE1", "TERC_NOMBRE2"})
      if (!CTercero->es_nulo(c)) CTercero->set_valor(c, QVariant());
  if (!primera && primer_cambio_hecho_) (juridica ? ENombre : EApellido1)->setFocus(Qt::OtherFocusReason);
  primer_cambio_hecho_ = true;
  const QString nit = CTercero->texto("TERC_NIT").trimmed();
  if (!nit.isEmpty()) {
    const QString tipo = CTercero->texto("TERC_TIPOID").trimmed();
    // Only types N and J carry a check digit; changing to another type clears the one left from
    // before.
    CTercero->set_valor("TERC_DV", tipo == "N" || tipo == "J" ? QVariant(fdmter->dv(nit)) : QVariant());
  }
  enlaces_->mostrar();
}

// Every early return leaves the record in the window as typed, with nothing stored.
void Tfnvoproveedor::SBGrabarClick() {
  grabando_ = true;
  auto fin = qScopeGuard([this] { grabando_ = false; });
  // Taking the focus from the field being typed in ends its edit before the values are read.
  // grabando_ is already set, so a NIT check started by this returns at once.
  EObs->setFocus(Qt::OtherFocusReason);
  enlaces_->escribir();
  enlaces_prov_->escribir();
  if (!CTercero->editando()) CTercero->editar();
  auto t = [this](const char* c) { return CTercero->texto(c).trimmed(); };
  if (!tipo_juridico()) {
    if (t("TERC_APELLIDO1").isEmpty()) {
      kv::mostrar("Falta ingresar el primer apellido");
      enlaces_->enfocar("TERC_APELLIDO1");
      return;
    }
    if (t("TERC_NOMBRE1").isEmpty()) {
      kv::mostrar("Falta ingresar el primer nombre");
      enlaces_->enfocar("TERC_NOMBRE1");
      return;
    }
    // Runs once the first surname and first name are known to be present, and before
    // juzgar_tercero judges the record.
    kv::componer_nombre_tercero(fdm->Ketrova, *CTercero, 60);
  }
  enlaces_->mostrar();
  if (!juzgar_tercero(true)) return;
  const QString nit = t("TERC_NIT");
  kv::selle_cambio(*CTercero, "TERC_USUARIO", fdm->usuario);
  nuevo_proveedor_si_falta();
  if (!CProveedor->editando()) CProveedor->editar();
  // The third party, the supplier row and the contacts are tied by TERC_NIT. The NIT check does
  // nothing during a store, so the final NIT is written to the other two here.
  CProveedor->set_valor("TERC_NIT", nit);
  kv::selle_cambio(*CProveedor, "PROV_USUARIO", fdm->usuario);
  for (int i = 0; i < CContactos->registros(); ++i) CContactos->set_valor(i, "TERC_NIT", nit);
  if (prov::grabar_proveedor(fdm->Ketrova, r_) != prov::GrabacionProveedor::Grabado) {
    // The record stays as typed, to be mended and stored again.
    enlaces_->mostrar();
    return;
  }
  copiar_a_companias();
  // Reads CTercero, so it has to come before the registry is reopened.
  kv::avisar_tercero_grabado("El acreedor", *CTercero);
  prov::abrir_registro_proveedor(r_, "0");
  nuevo();
}

void Tfnvoproveedor::importar_rut(const QStringList& lineas) {
  kv::rut::importar(lineas, [this](const QString& campo, const QString& valor) { poner(campo, valor); });
  enlaces_->mostrar();
}

void Tfnvoproveedor::BDianClick() {
  // Brings the NIT and type just typed into the dataset, since the query takes them from there.
  enlaces_->escribir();
  const QString nit = CTercero->texto("TERC_NIT").trimmed();
  const QString tipo = CTercero->texto("TERC_TIPOID").trimmed();
  int codigo = 0;
  // The code stays 0 when the type is not found in CTipos.
  for (int i = 0; i < CTipos->registros(); ++i)
    if (CTipos->valor(i, "TIID_COD").toString().trimmed() == tipo) codigo = CTipos->valor(i, "TIID_CODIGO").toInt();
  const auto r = kv::net::consulte_adquiriente(codigo, nit, kv::net::ajustes_adquiriente());
  if (!r.mensaje.isEmpty()) {
    kv::mostrar(r.mensaje);
    return;
  }
  if (!CTercero->editando()) CTercero->editar();
  // Code 31 takes the name whole; any other code has it split into the four parts.
  if (codigo == 31) {
    CTercero->set_valor("TERC_NOM", r.nombre.left(60));
  } else {
    const auto p = kv::net::partes_nombre(r.nombre);
    const std::pair<const std::optional<QString>*, const char*> partes[] = {{&p.apellido1, "TERC_APELLIDO1"},
                                                                            {&p.apellido2, "TERC_APELLIDO2"},
                                                                            {&p.nombre1, "TERC_NOMBRE1"},
                                                                            {&p.nombre2, "TERC_NOMBRE2"}};
    // A part that the split did not give leaves its column unchanged.
    for (const auto& [v, c] : partes)
      if (*v) CTercero->set_valor(c, (*v)->left(40));
  }
  if (r.correo) CTercero->set_valor("TERC_EMAIL", r.correo->left(100));
  enlaces_->mostrar();
}

void Tfnvoproveedor::BBancoClick() {
  if (!fdm->valide_acceso("BANCOS", 80)) {
    kv::mostrar(prov::kAccesoNoPermitido);
    return;
  }
  // The same name under which registrar_ventanas_payables registers the window.
  abrir_hija("Tfbancos");
}
