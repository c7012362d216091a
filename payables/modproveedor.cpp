/*
 * Edits an existing supplier held in two records, the third party (CTercero) and its supplier data
 * (CProveedor), with enlaces_ and enlaces_prov_ carrying values between them and the fields.
 * FormCreate loads both by the NIT left in fdmter and marks the links as saved, which is the point
 * FormCloseQuery later measures changes from. Handlers that write straight to a record call
 * mostrar() afterwards to bring the fields back in line. Storing goes the other way: fields to
 * records, name composed, checks, change stamps, store, then the copy to the companies.
 */
#include "payables/modproveedor.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "data/clientes.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmter.h"
#include "data/ficha_tercero.h"
#include "data/modulos.h"
#include "data/sello_cambio.h"
#include "data/ventanas.h"
#include "platform/dialogos.h"
#include "platform/programa.h"
#include "ui/enlace.h"

namespace prov = kv::proveedores;

namespace {

// These lines are parsed by id_de_linea when the stored codes are compared and by ids_elegidos
// when the choice is saved, so a change to their shape must suit both.
const QStringList kResponsabilidades = {"O-13:Gran contribuyente", "O-15:Autorretenedor",
                                        "O-23:Agente de retención en ventas", "O-47:Régimen simple de tributación",
                                        "R-99-PN:No responsable PN"};

}  // namespace

Tfmodproveedor::Tfmodproveedor(QWidget* parent) : FichaProveedor(parent) {
  setObjectName("fmodproveedor");
  setWindowTitle("Modificar acreedor");
  colocacion = kv::Colocacion::centrada(528, 594, 140, 135);
  resize(528, 594);
  for (QWidget* x : std::initializer_list<QWidget*>{BDian, BLeeRut, LResponsabilidades}) x->hide();
  ENit->setReadOnly(true);
  LResponsabilidades->addItems(kResponsabilidades);
  LResponsabilidades->setSelectionMode(QAbstractItemView::MultiSelection);
  // The list has no accept button: losing the focus is what saves the selection, in eventFilter.
  LResponsabilidades->installEventFilter(this);
  ERespRut->setReadOnly(true);
  EEmail->installEventFilter(this);
  kv::al_pulsar(BResp, [this] {
    const QStringList actuales = kv::clientes::ids_guardados(CTercero->texto("TERC_RESPRUT"));
    for (int i = 0; i < LResponsabilidades->count(); ++i)
      LResponsabilidades->item(i)->setSelected(
          actuales.contains(kv::clientes::id_de_linea(LResponsabilidades->item(i)->text())));
    // The focus must go to the list once it is shown, or there would be no later focus loss to
    // save the choice and hide it.
    LResponsabilidades->show();
    LResponsabilidades->setFocus(Qt::OtherFocusReason);
  });
  kv::al_pulsar(SBDoctos, [this] { SBDoctosClick(); });
  kv::al_pulsar(BBanco, [this] { SBDoctosClick(); });
  kv::al_pulsar(BCorreo, [this] { CorreoClick(); });
  kv::al_pulsar(BGrupo, [this] { abrir_hija("Tfgruprov"); });
  // clicked comes only from the user, unlike toggled, so the setChecked in mostrar_estado does not
  // write to the record.
  for (QRadioButton* b : {RaActivo, RaInactivo})
    connect(b, &QRadioButton::clicked, this, [this] {
      if (!CTercero->editando()) CTercero->editar();
      CTercero->set_valor("TERC_ESTADO", RaActivo->isChecked() ? "S" : "N");
    });
}

bool Tfmodproveedor::FormCreate() {
  leer_configuracion();
  const QString nit = fdmter->nit_tercero.trimmed();
  prov::abrir_registro_proveedor(r_, nit.isEmpty() ? QString("0") : nit);
  if (CTercero->vacio()) {
    kv::mostrar("Error. No se encontró el tercero.");
    return false;
  }
  CTercero->editar();
  contactos_ = prov::ultimo_contacto(fdm->Ketrova, nit);
  nuevo_proveedor_si_falta();
  tipo_cambiado(true);
  mostrar_estado();
  LRegistro->setText("Registro: " + prov::marca_proveedor(fdm->Ketrova, nit));
  SBGrabar->setEnabled(prov::acceso_proveedores());
  enlaces_->mostrar();
  enlaces_prov_->mostrar();
  // Marked only after tipo_cambiado and both mostrar() calls, so that what opening itself filled
  // in or emptied is not taken for the user's typing.
  enlaces_->marcar_guardado();
  enlaces_prov_->marcar_guardado();
  return true;
}

// Closing (Esc, "Esc:Salir") with edits not stored asks before they are lost.
bool Tfmodproveedor::FormCloseQuery() {
  // Without the right to store there is nothing to lose: the supplier is only browsed.
  if (grabado_ || !CTercero->activo() || !SBGrabar->isEnabled()) return true;
  // The contacts are asked apart from the two links: a row still being edited counts as well as
  // changes already pending.
  const bool contactos = CContactos->activo() && (CContactos->cambios_pendientes() > 0 || CContactos->editando());
  if (!enlaces_->cambiado() && !enlaces_prov_->cambiado() && !contactos) return true;
  return kv::dialogos().pregunta(this, windowTitle(), "Si cancela ahora perderá los datos no grabados, continuar?");
}

// Only "N" shows as inactive; an empty or null state shows as active.
void Tfmodproveedor::mostrar_estado() {
  (CTercero->texto("TERC_ESTADO").trimmed() == "N" ? RaInactivo : RaActivo)->setChecked(true);
}

// Without a type nothing is enabled or emptied. For a legal person the four name parts are set to
// null, but only those that hold something, so untouched records get no needless writes.
void Tfmodproveedor::tipo_cambiado(bool) {
  if (CTercero->texto("TERC_TIPOID").trimmed().isEmpty()) return;
  // By the type's nature, as the new supplier: a legal person's type other than "J" (the NIT, 31) keeps its name.
  const bool juridica = tipo_juridico();
  ENombre->setEnabled(juridica);
  for (QLineEdit* e : {EApellido1, EApellido2, ENombre1, ENombre2}) e->setEnabled(!juridica);
  if (juridica)
    for (const char* c : {"TERC_APELLIDO1", "TERC_APELLIDO2", "TERC_NOMBRE1", "TERC_NOMBRE2"})
      if (!CTercero->es_nulo(c)) CTercero->set_valor(c, QVariant());
  enlaces_->mostrar();
}

void Tfmodproveedor::grupo_cambiado() {
  if (!kv::dialogos().pregunta(this, kv::nombre_programa(),
                               "Desea cambiar las ctas. contables del proveedor por las del nuevo grupo?"))
    return;
  // The group code is already the new one here, so answering no keeps the new group with the old
  // accounts. localizar also positions CGrupos on the row the loop copies from.
  const QString grupo = CProveedor->texto("GRPR_COD").trimmed();
  if (!CGrupos->localizar("GRPR_COD", grupo)) return;
  static const std::pair<const char*, const char*> cuentas[] = {
      {"PROV_CTAPAGNIIF", "GRPR_CTAPROVNIIF"},  {"PROV_CTARFTENIIF", "GRPR_CTARFTENIIF"},
      {"PROV_CTARIVANIIF", "GRPR_CTARIVANIIF"}, {"PROV_CTARICANIIF", "GRPR_CTARICANIIF"},
      {"PROV_CTAPAGAR", "GRPR_CTAPROV"},        {"PROV_CTARTFTE", "GRPR_CTARTFTE"},
      {"PROV_CTARTIVA", "GRPR_CTARTIVA"},       {"PROV_CTARTICA", "GRPR_CTARTICA"}};
  if (!CProveedor->editando()) CProveedor->editar();
  for (const auto& [prov_campo, grupo_campo] : cuentas) {
    CProveedor->set_valor(prov_campo, CGrupos->valor(grupo_campo));
    // The four NIIF accounts are copied as they are, while the other four also pass through
    // validar_cuenta: PROV_CTAPAGNIIF stops here, PROV_CTAPAGAR goes on.
    if (QString(prov_campo).endsWith("NIIF")) continue;
    validar_cuenta(prov_campo);
  }
  enlaces_prov_->mostrar();
}

void Tfmodproveedor::escribir_responsabilidades() {
  QStringList elegidas;
  for (int i = 0; i < LResponsabilidades->count(); ++i)
    if (LResponsabilidades->item(i)->isSelected()) elegidas << LResponsabilidades->item(i)->text();
  if (!CTercero->editando()) CTercero->editar();
  const QString codigos = kv::clientes::ids_elegidos(elegidas);
  // No selection is stored as null, not as an empty text.
  CTercero->set_valor("TERC_RESPRUT", codigos.isEmpty() ? QVariant() : QVariant(codigos));
  LResponsabilidades->hide();
  enlaces_->mostrar();
}

bool Tfmodproveedor::eventFilter(QObject* o, QEvent* e) {
  // The isVisible test keeps a focus loss that arrives with the list already hidden from writing
  // again. The event still goes on to the base class, whereas the e-mail's double click is
  // consumed.
  if (o == LResponsabilidades && e->type() == QEvent::FocusOut && LResponsabilidades->isVisible()) {
    kv::proteger([this] { escribir_responsabilidades(); });
  } else if (o == EEmail && e->type() == QEvent::MouseButtonDblClick) {
    kv::proteger([this] { CorreoClick(); });
    return true;
  }
  return FichaProveedor::eventFilter(o, e);
}

void Tfmodproveedor::SBDoctosClick() {
  fdmter->nit_tercero = CTercero->texto("TERC_NIT").trimmed();
  // The NIT travels in a shared field, so it is cleared if the window does not open; otherwise a
  // later window could pick up this supplier.
  if (!abrir_hija("Tfdocsterc")) fdmter->nit_tercero.clear();
}

void Tfmodproveedor::CorreoClick() {
  // Set before the window is created, so that it is there from its construction on, and cleared if
  // there is no window to use it.
  fdm->nit_correo = CTercero->texto("TERC_NIT").trimmed();
  QWidget* w = kv::crear_ventana("Tfenviocorreo", this);
  if (!w) {
    fdm->nit_correo.clear();
    return;
  }
  kv::ejecutar_modal(w);
}

void Tfmodproveedor::SBGrabarClick() {
  // Without the supplier windows' right the supplier is only browsed: F2 says why nothing is stored.
  if (!SBGrabar->isEnabled()) {
    kv::mostrar(prov::kAccesoNoPermitido);
    return;
  }
  // Moving the focus makes the field being typed in finish its editing before escribir() collects
  // the values.
  EObs->setFocus(Qt::OtherFocusReason);
  enlaces_->escribir();
  enlaces_prov_->escribir();
  if (!CTercero->editando()) CTercero->editar();
  kv::componer_nombre_tercero(fdm->Ketrova, *CTercero, 60);
  enlaces_->mostrar();
  if (!juzgar_tercero(false)) return;
  // The stamps come after the checks, so a rejected record is not marked as changed by this user.
  kv::selle_cambio(*CTercero, "TERC_USUARIO", fdm->usuario);
  if (!CProveedor->editando()) CProveedor->editar();
  kv::selle_cambio(*CProveedor, "PROV_USUARIO", fdm->usuario);
  // A refused store keeps the window and what was typed, to be mended and stored again.
  if (prov::grabar_proveedor(fdm->Ketrova, r_) != prov::GrabacionProveedor::Grabado) {
    if (!CTercero->editando()) CTercero->editar();
    return;
  }
  // Set before cerrar(), so that FormCloseQuery lets the window go without asking about lost data.
  grabado_ = true;
  copiar_a_companias();
  kv::avisar_tercero_grabado("El acreedor", *CTercero);
  cerrar();
}
