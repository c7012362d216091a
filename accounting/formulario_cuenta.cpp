/*
 * Builds the form the account windows share and converts it to and from a kv::CuentaEditada. A
 * window calls construir_formulario with its own buttons, then mostrar to fill the fields and leer
 * to get the account back; the storing is not done here. The niif_ and edicion_ flags decide which
 * parts exist, and the pointers of absent parts stay null, which is how the other methods know.
 * ocupada_ keeps the equivalence handler quiet while code fills the fields.
 */
#include "accounting/formulario_cuenta.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "data/campo_monto.h"
#include "data/decimal.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/modulos.h"
#include "platform/dialogos.h"

using namespace kv::ui;

// Only the flags are set here. The fields that always exist have no value until
// construir_formulario has run, so it must come before leer or mostrar.
VentanaCuenta::VentanaCuenta(QWidget* parent, bool niif, bool edicion)
    : kv::Ventana(parent), niif_(niif), edicion_(edicion) {}

void VentanaCuenta::construir_formulario(Nodo botones) {
  // "&A. Fijo" would answer to Alt+A as "C&artera" does (and the editor's "&Activo"): the fixed asset takes Alt+J
  // and the active state Alt+T.
  Nodo estado = edicion_ ? grupo(GEstado, "GEstado", "Estado ",
                                 fila({opcion(RaActivo, "RaActivo", "Ac&tivo", {.marcada = true}),
                                       opcion(RaInactivo, "RaInactivo", "I&nactivo"), estirar()}))
                         : nada();
  Nodo bloqueo = edicion_ ? fila({etiqueta(LFechabloqueo, "LFechabloqueo", "Fecha bloqueo:"),
                                  campo(Fechabloqueo, "Fechabloqueo", {.ancho = 90, .largo = 8}), estirar()})
                          : nada();
  // Only a local account has a NIIF equivalent, so in the NIIF chart Eqniif and Nomniif stay null.
  Nodo equivalencia = niif_ ? nada()
                            : grupo(GEqniif, "GEqniif", "Equivalencia NIIF",
                                    fila({etiqueta("Cuenta:"), campo(Eqniif, "Eqniif", {.ancho = 120, .largo = 20}),
                                          campo(Nomniif, "Nomniif", {.solo_lectura = true}).estirar(1)}));
  Nodo auditoria = edicion_ ? etiqueta(LAuditoria, "LAuditoria", "Modificado: ") : nada();
  construir(
      this,
      columna({
          formulario({{"Código:", campo(Codigo, "Codigo", {.ancho = 160, .largo = 20, .solo_lectura = edicion_})},
                      {"Nombre:", campo(Nombre, "Nombre", {.largo = 60})}}),
          estado,
          grupo(GTipo, "GTipo", " Tipo de cuenta ",
                fila({opcion(RaNormal, "RaNormal", "Nor&mal", {.marcada = true}),
                      opcion(RaInventario, "RaInventario", "&Inventario"), opcion(RaCartera, "RaCartera", "C&artera"),
                      opcion(RaFijo, "RaFijo", "A. Fi&jo")})),
          grupo(GDetalle, "GDetalle", " Detalle de la cuenta ",
                columna({casilla(CkTerceros, "CkTerceros", "Ter&ceros:"),
                         casilla(CkCentros, "CkCentros", edicion_ ? "Centros c&osto:" : "Centr&os costo:"), bloqueo})),
          grupo(GRetencion, "GRetencion", " Retención ",
                columna({casilla(CkRetencion, "CkRetencion", "Acumular información para certi&ficados:"),
                         formulario({{"Porcentaje:", campo(Porcentaje, "Porcentaje", {.ancho = 90, .monto = true})},
                                     {"Base mínima:", campo(Basemin, "Basemin", {.ancho = 120, .monto = true})}})})),
          equivalencia,
          auditoria,
          estirar(),
          botones,
      }));
  // This matches the withholding box, which starts unticked.
  Porcentaje->setEnabled(false);
  Basemin->setEnabled(false);
  // `clicked` is not emitted by setChecked, so filling the form in mostrar does not run the
  // handler, which would tick the third party or empty the percentage and base.
  connect(CkRetencion, &QCheckBox::clicked, this, [this] { kv::proteger([this] { CkRetencionClick(); }); });
  if (Eqniif)
    connect(Eqniif, &QLineEdit::editingFinished, this, [this] {
      // Leaving the field also emits editingFinished, and focus may move while mostrar is working.
      if (!ocupada_) kv::proteger([this] { EqniifChange(); });
    });
}

// The child fields are destroyed later, by the base class, when this class's members are already
// gone. Cutting the connections here is the last moment at which a handler could still run on a
// whole object.
VentanaCuenta::~VentanaCuenta() {
  for (QLineEdit* e : findChildren<QLineEdit*>()) e->disconnect(this);
}

namespace {

kv::Decimal numero(QLineEdit* campo, kv::ClaseMonto clase, const QString& nombre) {
  const kv::LecturaMonto l = kv::lea_monto_campo(clase, nombre, campo->text());
  if (!l.rechazo.isEmpty()) {
    kv::mostrar(l.rechazo);
    campo->setFocus();
    throw kv::Abortar();
  }
  // A field without a value counts as zero, the counterpart of mostrar, which shows zero as an
  // empty field.
  return l.valor.value_or(kv::Decimal());
}

}  // namespace

kv::CuentaEditada VentanaCuenta::leer() const {
  kv::CuentaEditada c;
  c.codigo = Codigo->text().trimmed();
  c.nombre = Nombre->text().trimmed();
  // "N" is the fallback when none of the other three is chosen, so the normal type needs no test.
  c.tipo = RaInventario->isChecked() ? "I" : RaCartera->isChecked() ? "C" : RaFijo->isChecked() ? "A" : "N";
  c.tercero = CkTerceros->isChecked();
  c.centro = CkCentros->isChecked();
  c.retencion = CkRetencion->isChecked();
  // Without the state buttons, as for a new account, the account is active.
  c.activa = !RaInactivo || !RaInactivo->isChecked();
  // The two numbers can throw, and then no account is returned at all, so a caller never gets a
  // half-read one.
  c.porcentaje = numero(Porcentaje, kv::ClaseMonto::Porcentaje, "Porcentaje");
  c.base_minima = numero(Basemin, kv::ClaseMonto::Monto, "Base mínima");
  if (Eqniif) c.eqniif = Eqniif->text().trimmed();
  if (Fechabloqueo) c.fecha_bloqueo = Fechabloqueo->text().trimmed();
  return c;
}

void VentanaCuenta::mostrar(const kv::CuentaEditada& c) {
  ocupada_ = true;
  Codigo->setText(c.codigo);
  Nombre->setText(c.nombre);
  (c.tipo == "I" ? RaInventario : c.tipo == "C" ? RaCartera : c.tipo == "A" ? RaFijo : RaNormal)->setChecked(true);
  // The buttons exclude each other, so checking one clears the other; unchecking the current one
  // would have no effect.
  if (RaActivo) (c.activa ? RaActivo : RaInactivo)->setChecked(true);
  CkTerceros->setChecked(c.tercero);
  CkCentros->setChecked(c.centro);
  CkRetencion->setChecked(c.retencion);
  auto texto = [](kv::Decimal d) { return d.esCero() ? QString() : d.toString(); };
  Porcentaje->setText(texto(c.porcentaje));
  Basemin->setText(texto(c.base_minima));
  // Set directly because CkRetencionClick does not run when the box is changed from code.
  Porcentaje->setEnabled(c.retencion);
  Basemin->setEnabled(c.retencion);
  if (Fechabloqueo) Fechabloqueo->setText(c.fecha_bloqueo);
  if (Eqniif) {
    Eqniif->setText(c.eqniif);
    QString nombre;
    if (!c.eqniif.isEmpty()) fdmcnt->nom_cuenta_niif(c.eqniif, nombre);
    Nomniif->setText(nombre);
  }
  ocupada_ = false;
}

// Unticking leaves "Terceros" as it is, since the account may need third parties for other
// reasons.
void VentanaCuenta::CkRetencionClick() {
  if (CkRetencion->isChecked()) {
    CkTerceros->setChecked(true);
  } else {
    Porcentaje->clear();
    Basemin->clear();
  }
  Porcentaje->setEnabled(CkRetencion->isChecked());
  Basemin->setEnabled(CkRetencion->isChecked());
}

void VentanaCuenta::EqniifChange() {
  QString nombre;
  // The name starts empty, so clearing the code also clears the name shown, without a query.
  if (!Eqniif->text().trimmed().isEmpty()) fdmcnt->nom_cuenta_niif(Eqniif->text().trimmed(), nombre);
  Nomniif->setText(nombre);
}
