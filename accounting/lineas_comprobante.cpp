/*
 * Applies the entry rules of voucher lines, for the local or the NIIF book, to a dataset and the
 * grid that edits it. A changed cell passes through cambiado, which checks it and fills or locks
 * the cells that depend on it; columna_dejada adds defaults when a column is left, and
 * antes_grabar makes the last check and stops the post by throwing Abortar. The rules share the
 * number, NIT, concept and reference remembered from earlier lines. The window supplies the header
 * values through cabecera, and numerar must run before the first new line so that numbering
 * continues from the stored ones.
 */
#include "accounting/lineas_comprobante.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>

#include "accounting/menu_lineas.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/dmter.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "platform/dialogos.h"
#include "platform/programa.h"
#include "ui/grilla_edicion.h"
#include "ui/ventana.h"

namespace kv {

namespace {

// A lone quotation mark typed in a cell means "the same as before" and is replaced by the
// remembered value.
const QString kComilla = "\"";
const QStringList kBotonesCuentasLineasComprobante = {"SBModificar", "SBNueva", "SBBorrar"};

// An empty text is stored as null, not as an empty string.
QVariant o_nulo_lineas_comprobante(const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t); }

void poner(QLineEdit* e, const QString& t) {
  // Windows may leave out some boxes, so a null pointer is skipped here and callers need not test
  // for it.
  if (!e) return;
  e->setText(t);
  e->setCursorPosition(0);
}

// The conversion to double serves only the text shown; sums and comparisons stay in Decimal.
QString dinero(Decimal v) { return QLocale().toString(v.toDouble(), 'f', 2); }

}  // namespace

LineasComprobante::LineasComprobante(bool niif_, ClientDataSet* lineas_, GrillaEdicion* grilla_, QWidget* ventana,
                                     DiferenciasLineas diferencias, ColumnasLineas columnas)
    : QObject(ventana),
      niif(niif_),
      lineas(lineas_),
      grilla(grilla_),
      ventana_(ventana),
      d_(std::move(diferencias)),
      c_(std::move(columnas)) {
  // On lines shared with another book, a line of the other book goes to the rules hooked before these.
  auto encadenar = [this](std::function<void(ClientDataSet&)>& gancho, void (LineasComprobante::*regla)()) {
    // previo copies the hook as it was before this assignment, so the rules form a chain. Example:
    // with the local rules hooked first and the NIIF rules second on one dataset, a local line
    // reaches the NIIF hook, is not propia there and passes on to the local rule.
    gancho = [this, previo = gancho, regla](ClientDataSet& ds) {
      if (propia())
        (this->*regla)();
      else if (previo)
        previo(ds);
    };
  };
  encadenar(lineas->al_nuevo_registro, &LineasComprobante::nueva_linea);
  encadenar(lineas->antes_grabar, &LineasComprobante::antes_grabar);
  grilla->modelo()->negativos = {c_.base};
  // Unlike the dataset hooks, these two grid callbacks replace whatever was set before, so the
  // last object built on a grid receives its events.
  grilla->modelo()->al_cambiar = [this](const QString& campo) { cambiado(campo); };
  grilla->al_salir_columna = [this](const QString& campo) { columna_dejada(campo); };
  connect(lineas, &ClientDataSet::posicion_cambiada, this, [this] {
    if (propia()) proteger([this] { movido(); });
  });
}

// Without a linea_niif function the dataset holds a single book and every line belongs to this
// object.
bool LineasComprobante::propia() const { return !d_.linea_niif || d_.linea_niif() == niif; }

// Does not return: after the window's own reaction and the message, Abortar leaves the running
// post, so no code after a call to it is reached.
void LineasComprobante::rechazar(const QString& mensaje) {
  if (al_rechazar) al_rechazar();
  mostrar(mensaje);
  throw Abortar();
}

QString LineasComprobante::tabla_cuentas() const { return niif ? "CUENTAS_NIIF" : "CUENTAS"; }

// Gives an empty text when there is no current line, and trims, so a cell holding only blanks
// counts as empty in all the rules.
QString LineasComprobante::texto(const QString& campo) const {
  if (!lineas->activo() || lineas->vacio()) return {};
  return texto_valor(lineas->valor(campo)).trimmed();
}

void LineasComprobante::escribir(const QString& campo, const QVariant& valor) {
  // A value can only be written in edit mode, so a line that was just being viewed is opened for
  // editing first.
  if (!lineas->editando()) lineas->editar();
  lineas->set_valor(campo, valor);
}

// Continues from the highest item stored in this book's table: with a maximum of 7 the next line
// gets 8. A voucher without lines gives null, which becomes 0, so its first line is 1.
void LineasComprobante::numerar(int consec) {
  contador = valor_unico(fdm->Ketrova,
                         QString("SELECT MAX(CODE_ITEM) FROM %1 WHERE ENCO_CONSEC = ?")
                             .arg(niif ? "COMPROBANTE_DETALLE_NIIF" : "COMPROBANTE_DETALLE"),
                         {consec})
                 .toInt();
}

// --- a new line, posting ---------------------------------------------------------------------------------------

void LineasComprobante::nueva_linea() {
  lineas->set_valor(c_.clave, cabecera("ENCO_CONSEC").toInt());
  // The counter moves on as soon as a line is started, so a line that is cancelled leaves a gap in
  // the numbers.
  lineas->set_valor(c_.item, ++contador);
  if (!c_.descontable.isEmpty())
    lineas->set_valor(c_.descontable, o_nulo_lineas_comprobante(texto_valor(cabecera("ENCO_DESCONTABLE")).trimmed()));
  lineas->set_valor(c_.debito, QVariant::fromValue(Decimal()));
  lineas->set_valor(c_.credito, QVariant::fromValue(Decimal()));
  for (QLineEdit* e : {ENomcuenta, ENomtercero}) poner(e, {});
  if (niif || d_.editor) poner(ENomcentro, {});
  // The read-only marks belong to the dataset's fields, not to a line, so those left by the
  // previous line's account are lifted while the new line has none.
  for (const QString& c : {c_.tercero, c_.proyecto, c_.centro, c_.porcentaje}) lineas->campo(c).solo_lectura = false;
}

// Returns true when no edit is left pending: nothing was being edited, a line without account was
// dropped, or the post succeeded. False means a rule refused the line and it is still being
// edited. Only Abortar is caught; other errors go on to the caller.
bool LineasComprobante::grabar_pendiente() {
  if (!lineas->activo() || !lineas->editando()) return true;
  if (texto(c_.cuenta).isEmpty()) {
    lineas->cancelar();
    return true;
  }
  try {
    lineas->grabar();
  } catch (const Abortar&) {
    return false;
  }
  return !lineas->editando();
}

void LineasComprobante::antes_grabar() {
  const QString cuenta = texto(c_.cuenta);
  const Decimal debito = lineas->decimal(c_.debito), credito = lineas->decimal(c_.credito);
  if (cuenta.isEmpty()) {
    // In revision a line with an amount but no account is refused instead of dropped, so that an
    // amount typed by the user does not vanish.
    if (d_.revision && (!debito.esCero() || !credito.esCero())) rechazar("Debe indicar una cuenta para el movimiento.");
    // A line without account is dropped, without a word.
    lineas->cancelar();
    throw Abortar();
  }
  // These are remembered before the checks below, so a line that is then refused already supplies
  // them to the quotation mark.
  ultimo_concepto = texto(c_.concepto);
  ultima_referencia = texto(c_.referencia);
  const QString nit = texto(c_.tercero);
  // In the plain local window a NIT in the header keeps nit_defecto unchanged; in the other cases
  // the last line's NIT becomes the default, even an empty one.
  if (niif || d_.editor || d_.revision || texto_valor(cabecera("TERC_NIT")).trimmed().isEmpty()) nit_defecto = nit;
  // The values of a line that is posted go first in the lists of values used last.
  auto usados = [this] {
    for (auto it = usados_.cbegin(); it != usados_.cend(); ++it) it.value()->usar(texto(it.key()));
  };
  auto d = fdmcnt->datos_cuenta(cuenta, niif);
  // Without data for the account there are no requirements to test, so the line is posted as it
  // stands.
  if (!d) {
    usados();
    return;
  }
  QString error;
  const QString sin_nit = "Debe indicar un NIT para el movimiento.";
  // The checks run in a fixed order and the first failure is the one shown. A withholding account
  // needs NIT, base and percentage: with a NIT and a base of 100000 but percentage 0, the message
  // asks for the percentage.
  if (d->retencion) {
    if (nit.isEmpty())
      error = sin_nit;
    else if (lineas->decimal(c_.base).esCero())
      error = "Debe indicar una base para el movimiento.";
    else if (lineas->decimal(c_.porcentaje).esCero())
      error = "Debe indicar un porcentaje para el movimiento.";
  }
  if (error.isEmpty() && d->tercero && nit.isEmpty()) error = sin_nit;
  if (error.isEmpty() && d->centro && (texto(c_.proyecto).isEmpty() || texto(c_.centro).isEmpty()))
    error = "Debe indicar un Proyecto-Centro para el movimiento.";
  // Only revision insists on an amount; elsewhere a line with debit and credit both at zero can be
  // posted.
  if (error.isEmpty() && d_.revision && debito.esCero() && credito.esCero())
    error = "Debe indicar un valor débito o crédito para la cuenta " + cuenta + " o eliminar el registro completo.";
  if (!error.isEmpty()) rechazar(error);
  usados();
}

void LineasComprobante::ofrecer_listas(const QStringList& categorias) {
  const std::pair<QString, int> columnas[] = {
      {c_.tercero, 7}, {c_.proyecto, 3}, {c_.centro, 3}, {c_.concepto, 10}, {c_.categoria, 7}};
  for (const auto& [campo, limite] : columnas) {
    // The key joins window name, book and column, so each window remembers its values separately
    // per book. The list is also kept in usados_, where antes_grabar adds the values of accepted
    // lines.
    auto l = valores_usados(ventana_->objectName() + (niif ? "/NIIF/" : "/LOCAL/") + campo, limite);
    usados_.insert(campo, l);
    ofrecer_lista(grilla, campo, campo == c_.categoria ? categorias : QStringList(), l);
  }
}

// Gets a line ready for typing: an edit in progress is left alone, a current line that has an
// account is edited, and otherwise a new one is appended.
void LineasComprobante::preparar_linea() {
  if (lineas->editando()) return;
  if (!lineas->vacio() && !texto(c_.cuenta).isEmpty())
    lineas->editar();
  else
    lineas->agregar();
}

// --- cells the account locks ---------------------------------------------------------------------------------------

void LineasComprobante::bloquear_celdas() {
  // Revision leaves the cells open and relies on the checks made when posting.
  if (d_.revision) return;
  const QString cuenta = texto(c_.cuenta);
  auto d = cuenta.isEmpty() ? std::nullopt : fdmcnt->datos_cuenta(cuenta, niif);
  // An account without data locks nothing, because d is empty and each condition turns false. A
  // known account that takes no third party locks the NIT, and one without centers locks both
  // project and center. As the marks are shared by all lines, this runs again on each move and
  // each account change.
  lineas->campo(c_.tercero).solo_lectura = d && !d->tercero;
  lineas->campo(c_.proyecto).solo_lectura = d && !d->centro;
  lineas->campo(c_.centro).solo_lectura = d && !d->centro;
  lineas->campo(c_.porcentaje).solo_lectura = d && d->retencion && porcentaje_inhabilitado;
}

// --- look-ups --------------------------------------------------------------------------------------------------

void LineasComprobante::saldo(QLineEdit* caja, const QString& procedimiento, const QVariantList& claves) {
  if (!caja || !mostrar_saldos || !periodo) return;
  const auto [ano, mes] = periodo();
  QVariantList p = claves;
  // Year and month follow the keys, and one marker is made for each value. Example: one account
  // key gives SALDO_CUENTA_MES(?, ?, ?, 'N'), and in the NIIF book SALDO_CUENTA_MES_NIIF. The keys
  // must therefore come in the order the procedure expects.
  p << ano << mes;
  QStringList marcas;
  for (int i = 0; i < p.size(); ++i) marcas << "?";
  const QString nombre = procedimiento + (niif ? "_NIIF" : "");
  poner(caja, dinero(decimal_de(valor_unico(
                  fdm->Ketrova, QString("SELECT SALDO FROM %1(%2, 'N')").arg(nombre, marcas.join(", ")), p))));
}

// With revisar the account must pass the validation of fdmcnt. Without it only the name and
// balance are shown, and any non-empty code returns true, even one whose name is not found.
bool LineasComprobante::validar_cuenta(bool revisar) {
  const QString cuenta = texto(c_.cuenta);
  poner(ENomcuenta, {});
  poner(ESaldocuenta, {});
  if (cuenta.isEmpty()) return false;
  if (revisar && !(niif ? fdmcnt->valide_cuenta_niif(cuenta) : fdmcnt->valide_cuenta(cuenta))) return false;
  QString nombre;
  if (revisar) {
    niif ? fdmcnt->nom_cuenta_niif(cuenta, nombre) : fdmcnt->nom_cuenta(cuenta, nombre);
  } else {
    nombre = texto_valor(valor_unico(
        fdm->Ketrova, QString("SELECT CUEN_NOM FROM %1 WHERE CUEN_COD = ?").arg(tabla_cuentas()), {cuenta}));
  }
  poner(ENomcuenta, nombre.trimmed());
  saldo(ESaldocuenta, "SALDO_CUENTA_MES", {cuenta});
  return true;
}

// preguntar allows the question and the window for creating the third party; calls made while only
// showing a line pass false, so moving through the grid opens no dialog.
bool LineasComprobante::validar_tercero(bool preguntar) {
  const QString nit = texto(c_.tercero);
  poner(ENomtercero, {});
  poner(ESaldotercero, {});
  if (nit.isEmpty()) return false;
  const QString nombre = fdmter->nom_tercero(nit);
  if (nombre.isEmpty()) {
    if (!preguntar) return false;
    if (dialogos().pregunta(ventana_, kv::nombre_programa(), "Tercero no encontrado. Desea crearlo?")) {
      fdmter->nit_elegido = nit;
      QWidget* w = crear_ventana("Tfnvotercero", ventana_);
      if (!w) {
        fdmter->nit_elegido.clear();  // nobody would hand it back
      } else if (mostrar_hija(w) && fdmter->nit_elegido == nit) {
        // A modal run is over when it returns: the line already holds the NIT, so it takes the hand-over now
        // and no window activated later finds it.
        fdmter->nit_elegido.clear();
        // The name is looked up again after the creation window; passing false keeps a NIT that is
        // still unknown from raising the question a second time.
        return validar_tercero(false);
      }
    } else {
      // Declining to create the third party empties the cell, so an unknown NIT does not stay in
      // the line.
      escribir(c_.tercero, QVariant());
    }
    return false;
  }
  poner(ENomtercero, nombre);
  saldo(ESaldotercero, "SALDO_TERCERO_MES", {texto(c_.cuenta), nit});
  return true;
}

bool LineasComprobante::validar_centro(bool revisar) {
  const QString proyecto = texto(c_.proyecto), centro = texto(c_.centro);
  poner(ENomcentro, {});
  poner(ESaldocentro, {});
  if (proyecto.isEmpty() || centro.isEmpty()) return false;
  QString nom_proyecto, nom_centro;
  fdmcnt->nom_centro(proyecto, nom_proyecto);
  // In the NIIF book with filtrar_centros, the name is sought only among centers of the user's
  // branch or of branch 0; one from another branch shows no name.
  if (niif && filtrar_centros && fdm->sucursal != 0) {
    nom_centro = texto_valor(valor_unico(fdm->Ketrova,
                                         "SELECT FIRST 1 CENT_NOM FROM CENTROS WHERE PROY_COD = ? AND CENT_COD = ? "
                                         "AND (SUCU_ID = 0 OR SUCU_ID = ?)",
                                         {proyecto, centro, fdm->sucursal}))
                     .trimmed();
  } else {
    fdmcnt->nom_subcentro(proyecto, centro, nom_centro);
  }
  poner(ENomcentro, (nom_proyecto + " - " + nom_centro).trimmed());
  if (!fdmcnt->valide_centro(proyecto, centro)) {
    // Only the center is erased; the project stays, so the user retypes just the part that failed.
    // Without revisar the line is left untouched.
    if (revisar) escribir(c_.centro, QVariant());
    return false;
  }
  // A center can be valid in general and still belong to another branch. This second test accepts
  // only SUCU_ID 0 or the user's own, and is skipped when the user's branch is 0.
  if (revisar && centros_de_agencia && fdm->sucursal != 0 &&
      valor_unico(fdm->Ketrova,
                  "SELECT FIRST 1 1 FROM CENTROS WHERE PROY_COD = ? AND CENT_COD = ? AND (SUCU_ID = 0 OR SUCU_ID = ?)",
                  {proyecto, centro, fdm->sucursal})
          .isNull()) {
    mostrar("Centro-subcentro no encontrado.");
    escribir(c_.centro, QVariant());
    return false;
  }
  saldo(ESaldocentro, "SALDO_CENTRO_MES", {texto(c_.cuenta), proyecto, centro});
  return true;
}

void LineasComprobante::validar_categoria() {
  const QString codigo = texto(c_.categoria);
  if (codigo.isEmpty()) return;
  if (!valor_unico(fdm->Ketrova, "SELECT 1 FROM CONCEPTO_CONTABLE WHERE CONC_COD = ?", {codigo}).isNull()) return;
  mostrar(niif ? "La categoria indicada no existe." : "El concepto indicado no existe.");
  escribir(c_.categoria, QVariant());
}

// revisar reaches only the account; third party and center are shown without questions or
// corrections, because here the user is looking at a line and has not typed in it.
void LineasComprobante::mostrar_linea(bool revisar) {
  if (!lineas->activo() || lineas->vacio()) {
    for (QLineEdit* e : {ENomcuenta, ENomtercero, ENomcentro, ESaldocuenta, ESaldotercero, ESaldocentro}) poner(e, {});
    return;
  }
  validar_cuenta(revisar);
  validar_tercero(false);
  if (!texto(c_.proyecto).isEmpty() && !texto(c_.centro).isEmpty()) {
    validar_centro(false);
  } else {
    poner(ENomcentro, {});
    poner(ESaldocentro, {});
  }
}

// --- pickers -----------------------------------------------------------------------------------------------------

void LineasComprobante::pedir_cuenta(const QString& inicial) {
  // The selector receives the starting text and the book through fdmcnt, so both are set before it
  // opens; the text is cleared afterwards so that it does not reach a later selection.
  fdmcnt->cuenta_inicial = inicial;
  fdmcnt->eleccion_niif = niif;
  const bool elegida =
      ejecutar_selector(niif ? "Tfcuentasniif" : "Tfcuentas", ventana_, kBotonesCuentasLineasComprobante);
  fdmcnt->cuenta_inicial.clear();
  escribir(c_.cuenta, QVariant());  // the "?" typed goes; the choice comes back as on activation
  if (elegida && tomar_elecciones) tomar_elecciones();
}

void LineasComprobante::pedir_tercero() {
  const bool elegido = ejecutar_selector("Tfterceros", ventana_);
  escribir(c_.tercero, QVariant());
  if (elegido && tomar_elecciones) tomar_elecciones();
}

void LineasComprobante::pedir_centro() {
  const bool elegido = ejecutar_selector("Tfcentros", ventana_);
  escribir(c_.centro, QVariant());
  if (elegido && tomar_elecciones) tomar_elecciones();
}

// --- rules of the fields ---------------------------------------------------------------------------------------

void LineasComprobante::asignar(const QString& campo, const QVariant& valor) {
  escribir(campo, valor);
  cambiado(campo);
}

void LineasComprobante::cambiado(const QString& campo) {
  // The rules write to other cells, and those writes must not start rules of their own. Example: a
  // new base may fill in the percentage, which would otherwise calculate the amounts a second
  // time.
  if (en_regla_ || !lineas->editando()) return;
  en_regla_ = true;
  // Its destructor lowers the flag on every way out, early returns and exceptions included; a flag
  // left up would silence all later rules.
  struct Fin {
    bool& f;
    ~Fin() { f = false; }
  } fin{en_regla_};
  const QString v = texto(campo);
  if (campo == c_.cuenta) {
    if (v.startsWith('?')) {
      // The flag is lowered before the picker opens so that values assigned during its run get
      // their own rules. What follows the question mark is the starting text: "?11" opens the
      // accounts with "11".
      en_regla_ = false;
      pedir_cuenta(v.mid(1));
      return;
    }
    if (!v.isEmpty()) {
      if (!validar_cuenta(true)) {
        escribir(c_.cuenta, QVariant());
      } else if (texto(c_.tercero).isEmpty()) {
        // The remembered NIT is proposed only when the account requires a third party and the cell
        // is still empty, so a NIT already typed is never replaced here.
        auto d = fdmcnt->datos_cuenta(v, niif);
        if (d && d->tercero && !nit_defecto.isEmpty()) {
          escribir(c_.tercero, nit_defecto);
          validar_tercero(false);
        }
      }
    }
    bloquear_celdas();
  } else if (campo == c_.tercero) {
    if (v.startsWith('?')) {
      en_regla_ = false;
      pedir_tercero();
      return;
    }
    // This must come before the general check, which would otherwise look up the quotation mark as
    // a NIT and offer to create it.
    if (d_.revision && v == kComilla) {
      escribir(campo, o_nulo_lineas_comprobante(nit_defecto));
      validar_tercero(false);
    } else if (!v.isEmpty()) {
      validar_tercero(true);
    }
  } else if (campo == c_.centro) {
    if (v.startsWith('?')) {
      en_regla_ = false;
      pedir_centro();
      return;
    }
    if (!v.isEmpty()) validar_centro(true);
  } else if (campo == c_.categoria) {
    validar_categoria();
  } else if (d_.revision && (campo == c_.concepto || campo == c_.referencia)) {
    if (v == kComilla)
      escribir(campo, o_nulo_lineas_comprobante(campo == c_.concepto ? ultimo_concepto : ultima_referencia));
  } else if (campo == c_.base) {
    calcular_montos(true);
  } else if (campo == c_.porcentaje) {
    calcular_montos(false);
  } else if (campo == c_.debito || campo == c_.credito) {
    // A line carries either a debit or a credit: typing 500 as debit sets the credit to zero. A
    // zero leaves the other side alone, since otherwise clearing one cell would erase the amount
    // in the other.
    if (!lineas->decimal(campo).esCero())
      escribir(campo == c_.debito ? c_.credito : c_.debito, QVariant::fromValue(Decimal()));
  }
  if (campo == c_.base || campo == c_.porcentaje || campo == c_.debito || campo == c_.credito) totales();
}

// When the base changes and no percentage is set, the account's own is used if the base, without
// its sign, reaches the account's minimum. With a minimum of 1000 and 2.5 percent, a base of -1500
// takes 2.5 while 900 leaves the percentage at zero. A percentage already entered is respected.
void LineasComprobante::calcular_montos(bool desde_base) {
  const QString cuenta = texto(c_.cuenta);
  if (cuenta.isEmpty()) return;
  const Decimal base = lineas->decimal(c_.base);
  Decimal porcentaje = lineas->decimal(c_.porcentaje);
  if (desde_base && porcentaje.esCero()) {
    auto d = fdmcnt->datos_cuenta(cuenta, niif);
    if (d && base.abs() >= d->base_minima) {
      porcentaje = d->porcentaje;
      escribir(c_.porcentaje, QVariant::fromValue(porcentaje));
    }
  }
  const auto v =
      d_.revision ? valores_por_base(base, porcentaje) : valores_por_base_redondeo(base, porcentaje, redondeo);
  // Without a result the debit and credit already in the line are kept.
  if (v) {
    escribir(c_.debito, QVariant::fromValue(v->debito));
    escribir(c_.credito, QVariant::fromValue(v->credito));
  }
}

// Runs when a column is left, even if nothing was typed, which is how empty cells get their
// defaults. Leaving the account only tells the window which extra boxes the account type calls
// for, so that part also works outside editing.
void LineasComprobante::columna_dejada(const QString& campo) {
  const QString cuenta = texto(c_.cuenta);
  if (cuenta.isEmpty() || cuenta.startsWith('?')) return;
  const auto d = fdmcnt->datos_cuenta(cuenta, niif);
  if (campo == c_.cuenta) {
    const QString tipo = d ? d->tipo : QString();
    if (caja_articulo) caja_articulo(tipo == "I" || tipo == "A" ? tipo : QString());
    if (caja_documento) caja_documento(tipo == "C");
    return;
  }
  // From here on values are written, and escribir would open an edit; without this test, just
  // passing through the cells would modify the line.
  if (!lineas->editando()) return;
  if (campo == c_.tercero) {
    if (texto(campo).isEmpty() && d && d->tercero && !nit_defecto.isEmpty()) {
      escribir(campo, nit_defecto);
      validar_tercero(false);
    }
  } else if (campo == c_.concepto) {
    // An empty concept takes the one of the header, while a quotation mark takes the one of the
    // last line.
    const QString v = texto(campo);
    if (v.isEmpty())
      escribir(campo, o_nulo_lineas_comprobante(texto_valor(cabecera("ENCO_CONCEPTO")).trimmed()));
    else if (v == kComilla)
      escribir(campo, o_nulo_lineas_comprobante(ultimo_concepto));
  } else if (campo == c_.referencia) {
    if (texto(campo).isEmpty())
      escribir(campo, o_nulo_lineas_comprobante(texto_valor(cabecera("ENCO_REFER")).trimmed()));
  }
  // A quotation mark still standing in the reference is resolved when another column, apart from
  // the concept, is left.
  if (campo != c_.concepto && campo != c_.referencia && texto(c_.referencia) == kComilla)
    escribir(c_.referencia, o_nulo_lineas_comprobante(ultima_referencia));
}

// --- moving, totals, the suggestion ---------------------------------------------------------------------------

void LineasComprobante::movido() {
  // The locks are renewed first because they still reflect the account of the line just left.
  bloquear_celdas();
  if (!revalidar) {
    mostrar_linea(false);
    return;
  }
  // The account is validated again only if the grid can be edited and the line is not in edit
  // already; otherwise its data are merely shown.
  mostrar_linea(grilla->modelo()->editable && !lineas->editando());
  totales();
}

// Shows the difference on the side with the larger sum and empties the other box. Debits of 500
// and credits of 300 put 200 in EDifdebito; equal sums put zero in EDifcredito.
void LineasComprobante::totales() {
  if (!lineas->activo()) return;
  const Decimal debitos = lineas->suma(c_.debito), creditos = lineas->suma(c_.credito);
  poner(ETotdebitos, dinero(debitos));
  poner(ETotcreditos, dinero(creditos));
  const Decimal diferencia = debitos - creditos;
  if (diferencia > Decimal()) {
    poner(EDifdebito, dinero(diferencia));
    poner(EDifcredito, {});
  } else {
    poner(EDifdebito, {});
    poner(EDifcredito, dinero(-diferencia));
  }
}

void LineasComprobante::limpiar_diferencias() {
  poner(EDifdebito, {});
  poner(EDifcredito, {});
}

// Proposes the amount that balances the voucher, only on a line whose debit and credit are both
// zero. Nothing typed is overwritten, and the line itself adds nothing to the sums used.
void LineasComprobante::sugerir() {
  if (!lineas->activo() || lineas->vacio()) return;
  if (!lineas->decimal(c_.debito).esCero() || !lineas->decimal(c_.credito).esCero()) return;
  if (!lineas->editando()) lineas->editar();
  const ValoresLinea v = valores_para_cuadrar(lineas->suma(c_.debito), lineas->suma(c_.credito));
  lineas->set_valor(c_.debito, QVariant::fromValue(v.debito));
  lineas->set_valor(c_.credito, QVariant::fromValue(v.credito));
  totales();
}

}  // namespace kv
