/*
 * Edits one existing third party, whose row stays open for editing in CTercero from FormCreate
 * until the window closes. The opener leaves the NIT in fdmter->nit_tercero before FormCreate
 * runs. The bindings in enlaces carry values between fields and columns and report each changed
 * column to campo_cambiado, which fills in the columns that depend on it. SBGrabarClick writes the
 * fields back, builds the name, checks the row, stores it and reopens it for further editing.
 * FormClose throws away what was not stored.
 */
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

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/dmter.h"
#include "data/ficha_tercero.h"
#include "data/modulos.h"
#include "data/sello_cambio.h"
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
// campo_cambiado compares the changed column with the local names in this table, so a local
// account column has to be listed here to be checked against the chart.
const Cuenta kCuentas[] = {{"TERC_CTACLIENTE", "TERC_CTACLIENIIF"},
                           {"TERC_CTARTFTE", "TERC_CTARFTENIIF"},
                           {"TERC_CTAVENTA", "TERC_CTAVTANIIF"},
                           {"TERC_CTARTIVA", "TERC_CTARIVANIIF"},
                           {"TERC_CTARTICA", "TERC_CTARICANIIF"}};

}  // namespace

// The third party editor: type and names, state, roles, address and contact data, tax flags, the accounts of both
// books, SAGRILAFT data, the last change, and its PDF documents. F2 stores the row and, when the customer or supplier
// flag is on, the missing CLIENTES or PROVEEDORES row, in one transaction; the window stays open. An account typed as
// "?1105" opens the chart of accounts at 1105.
Tfmodtercero::Tfmodtercero(QWidget* parent) : kv::VentanaTercero(parent) {
  setObjectName("fmodtercero");
  setWindowTitle("Modificar tercero");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(700, 540, 0, 0);
  resize(700, 540);

  auto cta = Opciones{.ancho = 130, .largo = 20};
  construir(
      this,
      columna(
          {
              fila({
                  datos_tercero(fila({campo(ENit, "ENit", {.ancho = 170, .solo_lectura = true}), etiqueta("DV:"),
                                      campo(EDv, "EDv", {.ancho = 30, .largo = 1}), estirar()}))
                      .estirar(3),
                  columna({
                              contacto_tercero(),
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
              sagrilaft_tercero(),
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
  // Both panels start hidden and are only shown or hidden afterwards: F7 and F6 open them and
  // their "Continuar" buttons hide them, without storing or undoing anything.
  PCuentas->hide();
  GSagrilaft->hide();

  enlazar_tercero({{ECtacliente, "TERC_CTACLIENTE"},
                   {ECtaclieniif, "TERC_CTACLIENIIF"},
                   {ECtartfte, "TERC_CTARTFTE"},
                   {ECtarftenniif, "TERC_CTARFTENIIF"},
                   {ECtaventa, "TERC_CTAVENTA"},
                   {ECtavtaniif, "TERC_CTAVTANIIF"},
                   {ECtartiva, "TERC_CTARTIVA"},
                   {ECtarivaniif, "TERC_CTARIVANIIF"},
                   {ECtartica, "TERC_CTARTICA"},
                   {ECtaricaniif, "TERC_CTARICANIIF"}});
  enlazar_listas_tercero();
  // Changes made through the bound fields arrive here with the column's name, not the widget's.
  enlaces->al_cambiar = [this](const QString& campo) { campo_cambiado(campo); };
  // The state is not among the bindings made here, so a click writes "S" or "N" itself. Qt sends
  // clicked only for the user's own action, so the setChecked in FormCreate does not write to the
  // row. On loading, a state other than "N" shows as active.
  for (QRadioButton* r : {RBActivo, RBInactivo})
    connect(r, &QRadioButton::clicked, this, [this] {
      kv::proteger([this] {
        if (!CTercero->editando()) CTercero->editar();
        CTercero->set_valor("TERC_ESTADO", RBActivo->isChecked() ? "S" : "N");
      });
    });
  // Only the two customer accounts answer a double click; eventFilter tells them apart by the
  // object that sent the event.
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
  // The two settings lean opposite ways: only an explicit "NO" locks the check digit, and only an
  // explicit "SI" makes the contact data compulsory. A missing or blank setting therefore leaves
  // the digit open and the data optional.
  const bool dv_fijo =
      conf(kContaModtercero, kTercerosModtercero, "PERMITIR MODIFICAR DIGITO DE VERIFICACION DEL NIT") == "NO";
  EDv->setReadOnly(dv_fijo);
  // Without a focus policy the locked digit is also skipped by the Tab key.
  EDv->setFocusPolicy(dv_fijo ? Qt::NoFocus : Qt::StrongFocus);
  obligatorios_ = conf(kContaModtercero, kTercerosModtercero,
                       "DATOS DE DIRECCION, CIUDAD, PAIS, TELEFONO Y MAIL OBLIGATORIOS") == "SI";
  const QString fax = conf("GENERAL", "GENERAL", "NOMBRE DEL CAMPO DE FAX");
  if (!fax.isEmpty()) LFax->setText(fax);
  // The lists are opened and their combo boxes refilled before enlaces->mostrar() below, so that
  // the codes in the row find their entries.
  for (auto* ds : {CTipos, CCiudades, CPaises}) ds->abrir();
  for (QComboBox* c : {CBTipoid, CBCiudad, CBPais}) enlaces->recargar(c);
  // The NIT is copied and the shared field emptied at once, so that a window opened later does not
  // pick up this third party by mistake. nit_ serves the audit query and the documents window from
  // then on.
  nit_ = fdmter->nit_tercero.trimmed();
  fdmter->nit_tercero.clear();
  CTercero->set_parametro("NIT", nit_);
  CTercero->abrir();
  if (CTercero->vacio()) {
    kv::mostrar("No se encontró el NIT seleccionado.");
    return false;
  }
  CTercero->editar();
  kv::selle_cambio(*CTercero, "TERC_USUARIO", fdm->usuario);
  // False because the row is only being loaded: the name fields are enabled or disabled, but no
  // stored name is emptied and the focus does not move.
  tipo_cambiado(false);
  (CTercero->texto("TERC_ESTADO") == "N" ? RBInactivo : RBActivo)->setChecked(true);
  // This one switch also governs F2 and the question on closing, which both look at whether the
  // button is enabled.
  SBGrabar->setEnabled(fdm->valide_acceso(kv::modulo_terceros(), 10));
  ultimo_cambio();
  enlaces->mostrar();
  // Last on purpose: what the loading steps wrote must not count as the user's edits when
  // FormCloseQuery asks enlaces->cambiado().
  enlaces->marcar_guardado();
  return true;
}

// Closing (Esc, "Esc:Salir") with edits not stored asks before they are lost.
bool Tfmodtercero::FormCloseQuery() {
  // Without the right to store there is nothing to lose: the third party is only browsed.
  if (!CTercero->activo() || !SBGrabar->isEnabled() || !enlaces->cambiado()) return true;
  return kv::dialogos().pregunta(this, windowTitle(), "Si cancela ahora perderá los datos no grabados, continuar?");
}

// While the chart picker is open the activation is ignored. Otherwise coming back from it would
// pull the focus from the account field to the name.
void Tfmodtercero::FormActivate() {
  if (eligiendo_) return;
  ENombre->setFocus(Qt::OtherFocusReason);
}

// Reads the newest audit entry of this NIT. Date and time can be equal for two entries, so AUDI_ID
// decides between them. Without an entry the label keeps just its heading; with one it reads like
// "Modificado: 2026/03/05  14:07:09  USR1".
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

// Carries a change on to the columns that depend on it, then shows the row again so that the
// fields follow what was written here.
void Tfmodtercero::campo_cambiado(const QString& campo) {
  if (campo == "TERC_TIPOID") {
    tipo_cambiado(true);
  } else if (campo == "CIUD_COD") {
    const QString c = CTercero->texto("CIUD_COD").trimmed();
    const bool hay = !c.isEmpty() && CCiudades->localizar("CIUD_COD", c);
    // The city's name is kept in the row beside its code, cut to 40 characters. A blank code, or
    // one not in the list, empties the name so that it cannot contradict the code.
    CTercero->set_valor("TERC_CIU", hay ? QVariant(CCiudades->texto("CIUD_NOM").left(40)) : QVariant());
  } else {
    for (const Cuenta& k : kCuentas)
      if (campo == k.local) cuenta_cambiada(campo, false);
  }
  enlaces->mostrar();
}

// A legal person has one full name, a natural person has surnames and given names. With mover_foco
// true, meaning the user changed the type, the parts of a legal person are also emptied and the
// focus goes to the first field that applies.
void Tfmodtercero::tipo_cambiado(bool mover_foco) {
  const bool juridica = kv::tipo_persona_juridica(fdm->Ketrova, CTercero->texto("TERC_TIPOID"));
  // Done before the focus moves, because Qt gives no focus to a disabled field.
  for (QLineEdit* e : {EApellido1, EApellido2, ENombre1, ENombre2}) e->setEnabled(!juridica);
  if (juridica && mover_foco)
    for (const char* c : {"TERC_APELLIDO1", "TERC_APELLIDO2", "TERC_NOMBRE1", "TERC_NOMBRE2"})
      CTercero->set_valor(c, QVariant());
  if (mover_foco) (juridica ? ENombre : EApellido1)->setFocus(Qt::OtherFocusReason);
}

// A blank account is accepted, a leading "?" opens the picker and anything else must pass the
// chart's check or the column is set to null. For "?1105" the picker starts at "1105"; for "?"
// alone it starts with empty text.
void Tfmodtercero::cuenta_cambiada(const QString& campo, bool niif) {
  const QString v = CTercero->texto(campo).trimmed();
  if (v.isEmpty()) return;
  if (v.startsWith('?')) {
    elegir_cuenta(campo, v.mid(1), niif);
    return;
  }
  if (!(niif ? fdmcnt->valide_cuenta_niif(v) : fdmcnt->valide_cuenta(v))) CTercero->set_valor(campo, QVariant());
}

// Talks to the picker through fdmcnt: cuenta_inicial carries the starting account in and
// cuenta_elegida brings the choice back. Both are emptied after use, so the next picker does not
// inherit them.
bool Tfmodtercero::elegir_cuenta(const QString& campo, const QString& inicial, bool niif) {
  fdmcnt->cuenta_inicial = inicial;
  // Keeps FormActivate from moving the focus while the picker is open.
  eligiendo_ = true;
  const bool ok = kv::ejecutar_selector(niif ? "Tfcuentasniif" : "Tfcuentas", this, kBotonesCuentasModtercero);
  eligiendo_ = false;
  fdmcnt->cuenta_inicial.clear();
  if (!ok) return false;
  if (!CTercero->editando()) CTercero->editar();
  // A choice that is blank after trimming is stored as null, not as an empty text.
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
      // The starting point is the text in the field, which may not have reached the row yet.
      elegir_cuenta(niif ? "TERC_CTACLIENIIF" : "TERC_CTACLIENTE", static_cast<QLineEdit*>(o)->text(), niif);
    });
    // The event is consumed, so the field does not also select the word under the pointer.
    return true;
  }
  return kv::Ventana::eventFilter(o, e);
}

void Tfmodtercero::SBGrabarClick() {
  // F2 leaves the focus where it is, so the value still being typed has to be written to the row
  // before anything reads it.
  enlaces->escribir();
  if (!CTercero->editando()) CTercero->editar();
  // Composed before the check below, so falta_en_tercero judges the finished name, and shown even
  // when the check then fails.
  kv::componer_nombre_tercero(fdm->Ketrova, *CTercero);
  enlaces->mostrar();
  QString campo;
  // An empty text means that nothing is missing. Otherwise campo names the column at fault and the
  // focus goes to its field.
  if (const QString falta = kv::falta_en_tercero(*CTercero, false, obligatorios_, &campo); !falta.isEmpty()) {
    kv::mostrar(falta);
    enlaces->enfocar(campo);
    return;
  }
  kv::selle_cambio(*CTercero, "TERC_USUARIO", fdm->usuario);
  // When the store is refused the row stays in edit and is not marked as stored, so closing still
  // asks.
  if (!fdmter->grabar_tercero(*CTercero)) return;
  kv::avisar_tercero_grabado("El tercero", *CTercero);
  // The window stays open after storing, so the row goes back into edit and, once redrawn, becomes
  // the new starting point for detecting changes.
  CTercero->editar();
  ultimo_cambio();
  enlaces->mostrar();
  enlaces->marcar_guardado();
  ENit->setFocus(Qt::OtherFocusReason);
}

void Tfmodtercero::SBDoctosClick() {
  fdmter->nit_tercero = nit_;
  // If the documents window does not open, the NIT is taken back so that no other window finds it.
  if (!abrir_hija("Tfdocsterc")) fdmter->nit_tercero.clear();
}

void Tfmodtercero::FormClose() {
  if (CTercero->activo()) {
    // The open edit is cancelled first, then the changes still pending in the dataset are dropped,
    // and only then is it closed.
    CTercero->cancelar();
    CTercero->descartar_cambios();
    CTercero->cerrar();
  }
}
