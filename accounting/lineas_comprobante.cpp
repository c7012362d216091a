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

const QString kComilla = "\"";
const QStringList kBotonesCuentas = {"SBModificar", "SBNueva", "SBBorrar"};

QVariant o_nulo(const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t); }

void poner(QLineEdit* e, const QString& t) {
  if (!e) return;
  e->setText(t);
  e->setCursorPosition(0);
}

QString dinero(Decimal v) { return QLocale().toString(v.toDouble(), 'f', 2); }

}  // namespace

LineasComprobante::LineasComprobante(bool niif_, ClientDataSet* lineas_, GrillaEdicion* grilla_, QWidget* ventana,
                                     DiferenciasLineas diferencias)
    : QObject(ventana), niif(niif_), lineas(lineas_), grilla(grilla_), ventana_(ventana), d_(diferencias) {
  lineas->al_nuevo_registro = [this](ClientDataSet&) { nueva_linea(); };
  lineas->antes_grabar = [this](ClientDataSet&) { antes_grabar(); };
  grilla->modelo()->negativos = {"CODE_BASE"};
  grilla->modelo()->al_cambiar = [this](const QString& campo) { cambiado(campo); };
  grilla->al_salir_columna = [this](const QString& campo) { columna_dejada(campo); };
  connect(lineas, &ClientDataSet::posicion_cambiada, this, [this] { proteger([this] { movido(); }); });
}

QString LineasComprobante::tabla_cuentas() const { return niif ? "CUENTAS_NIIF" : "CUENTAS"; }

QString LineasComprobante::texto(const QString& campo) const {
  if (!lineas->activo() || lineas->vacio()) return {};
  return texto_valor(lineas->valor(campo)).trimmed();
}

void LineasComprobante::escribir(const QString& campo, const QVariant& valor) {
  if (!lineas->editando()) lineas->editar();
  lineas->set_valor(campo, valor);
}

void LineasComprobante::numerar(int consec) {
  contador = valor_unico(fdm->Ketrova,
                         QString("SELECT MAX(CODE_ITEM) FROM %1 WHERE ENCO_CONSEC = ?")
                             .arg(niif ? "COMPROBANTE_DETALLE_NIIF" : "COMPROBANTE_DETALLE"),
                         {consec})
                 .toInt();
}

// --- a new line, posting ---------------------------------------------------------------------------------------

void LineasComprobante::nueva_linea() {
  lineas->set_valor("ENCO_CONSEC", cabecera("ENCO_CONSEC").toInt());
  lineas->set_valor("CODE_ITEM", ++contador);
  lineas->set_valor("CODE_DESCONTABLE", o_nulo(texto_valor(cabecera("ENCO_DESCONTABLE")).trimmed()));
  lineas->set_valor("CODE_DEBITO", QVariant::fromValue(Decimal()));
  lineas->set_valor("CODE_CREDITO", QVariant::fromValue(Decimal()));
  for (QLineEdit* e : {ENomcuenta, ENomtercero}) poner(e, {});
  if (niif || d_.editor) poner(ENomcentro, {});
  for (const char* c : {"TERC_NIT", "PROY_COD", "CENT_COD", "CODE_PORC"}) lineas->campo(c).solo_lectura = false;
}

bool LineasComprobante::grabar_pendiente() {
  if (!lineas->activo() || !lineas->editando()) return true;
  if (texto("CUEN_COD").isEmpty()) {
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
  const QString cuenta = texto("CUEN_COD");
  if (cuenta.isEmpty()) {
    // A line without account is dropped, without a word.
    lineas->cancelar();
    throw Abortar();
  }
  ultimo_concepto = texto("CODE_CONCEPTO");
  ultima_referencia = texto("CODE_REFER");
  const QString nit = texto("TERC_NIT");
  if (niif || d_.editor || texto_valor(cabecera("TERC_NIT")).trimmed().isEmpty()) nit_defecto = nit;
  // The values of a line that is posted go first in the lists of values used last.
  auto usados = [this] {
    for (auto it = usados_.cbegin(); it != usados_.cend(); ++it) it.value()->usar(texto(it.key()));
  };
  auto d = fdmcnt->datos_cuenta(cuenta, niif);
  if (!d) {
    usados();
    return;
  }
  QString error;
  const QString sin_nit = "Debe indicar un NIT para el movimiento.";
  if (d->retencion) {
    if (nit.isEmpty())
      error = sin_nit;
    else if (lineas->decimal("CODE_BASE").esCero())
      error = "Debe indicar una base para el movimiento.";
    else if (lineas->decimal("CODE_PORC").esCero())
      error = "Debe indicar un porcentaje para el movimiento.";
  }
  if (error.isEmpty() && d->tercero && nit.isEmpty()) error = sin_nit;
  if (error.isEmpty() && d->centro && (texto("PROY_COD").isEmpty() || texto("CENT_COD").isEmpty()))
    error = "Debe indicar un Proyecto-Centro para el movimiento.";
  if (!error.isEmpty()) {
    mostrar(error);
    throw Abortar();
  }
  usados();
}

void LineasComprobante::ofrecer_listas(const QStringList& categorias) {
  const std::pair<const char*, int> columnas[] = {
      {"TERC_NIT", 7}, {"PROY_COD", 3}, {"CENT_COD", 3}, {"CODE_CONCEPTO", 10}, {"CONC_COD", 7}};
  for (const auto& [campo, limite] : columnas) {
    auto l = valores_usados(ventana_->objectName() + (niif ? "/NIIF/" : "/LOCAL/") + campo, limite);
    usados_.insert(campo, l);
    ofrecer_lista(grilla, campo, QString(campo) == "CONC_COD" ? categorias : QStringList(), l);
  }
}

void LineasComprobante::preparar_linea() {
  if (lineas->editando()) return;
  if (!lineas->vacio() && !texto("CUEN_COD").isEmpty())
    lineas->editar();
  else
    lineas->agregar();
}

// --- cells the account locks ---------------------------------------------------------------------------------------

void LineasComprobante::bloquear_celdas() {
  const QString cuenta = texto("CUEN_COD");
  auto d = cuenta.isEmpty() ? std::nullopt : fdmcnt->datos_cuenta(cuenta, niif);
  lineas->campo("TERC_NIT").solo_lectura = d && !d->tercero;
  lineas->campo("PROY_COD").solo_lectura = d && !d->centro;
  lineas->campo("CENT_COD").solo_lectura = d && !d->centro;
  lineas->campo("CODE_PORC").solo_lectura = d && d->retencion && porcentaje_inhabilitado;
}

// --- look-ups --------------------------------------------------------------------------------------------------

void LineasComprobante::saldo(QLineEdit* caja, const QString& procedimiento, const QVariantList& claves) {
  if (!caja || !mostrar_saldos || !periodo) return;
  const auto [ano, mes] = periodo();
  QVariantList p = claves;
  p << ano << mes;
  QStringList marcas;
  for (int i = 0; i < p.size(); ++i) marcas << "?";
  const QString nombre = procedimiento + (niif ? "_NIIF" : "");
  poner(caja, dinero(decimal_de(valor_unico(
                  fdm->Ketrova, QString("SELECT SALDO FROM %1(%2, 'N')").arg(nombre, marcas.join(", ")), p))));
}

bool LineasComprobante::validar_cuenta(bool revisar) {
  const QString cuenta = texto("CUEN_COD");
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

bool LineasComprobante::validar_tercero(bool preguntar) {
  const QString nit = texto("TERC_NIT");
  poner(ENomtercero, {});
  poner(ESaldotercero, {});
  if (nit.isEmpty()) return false;
  const QString nombre = fdmter->nom_tercero(nit);
  if (nombre.isEmpty()) {
    if (!preguntar) return false;
    if (dialogos().pregunta(ventana_, kv::nombre_programa(), "Tercero no encontrado. Desea crearlo?")) {
      fdmter->nit_elegido = nit;
      if (QWidget* w = crear_ventana("Tfnvotercero", ventana_))
        mostrar_hija(w);
      else
        fdmter->nit_elegido.clear();  // nobody would hand it back
    } else {
      escribir("TERC_NIT", QVariant());
    }
    return false;
  }
  poner(ENomtercero, nombre);
  saldo(ESaldotercero, "SALDO_TERCERO_MES", {texto("CUEN_COD"), nit});
  return true;
}

bool LineasComprobante::validar_centro(bool revisar) {
  const QString proyecto = texto("PROY_COD"), centro = texto("CENT_COD");
  poner(ENomcentro, {});
  poner(ESaldocentro, {});
  if (proyecto.isEmpty() || centro.isEmpty()) return false;
  QString nom_proyecto, nom_centro;
  fdmcnt->nom_centro(proyecto, nom_proyecto);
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
    if (revisar) escribir("CENT_COD", QVariant());
    return false;
  }
  saldo(ESaldocentro, "SALDO_CENTRO_MES", {texto("CUEN_COD"), proyecto, centro});
  return true;
}

void LineasComprobante::validar_categoria() {
  const QString codigo = texto("CONC_COD");
  if (codigo.isEmpty()) return;
  if (!valor_unico(fdm->Ketrova, "SELECT 1 FROM CONCEPTO_CONTABLE WHERE CONC_COD = ?", {codigo}).isNull()) return;
  mostrar(niif ? "La categoria indicada no existe." : "El concepto indicado no existe.");
  escribir("CONC_COD", QVariant());
}

void LineasComprobante::mostrar_linea(bool revisar) {
  if (!lineas->activo() || lineas->vacio()) {
    for (QLineEdit* e : {ENomcuenta, ENomtercero, ENomcentro, ESaldocuenta, ESaldotercero, ESaldocentro}) poner(e, {});
    return;
  }
  validar_cuenta(revisar);
  validar_tercero(false);
  if (!texto("PROY_COD").isEmpty() && !texto("CENT_COD").isEmpty()) {
    validar_centro(false);
  } else {
    poner(ENomcentro, {});
    poner(ESaldocentro, {});
  }
}

// --- pickers -----------------------------------------------------------------------------------------------------

void LineasComprobante::pedir_cuenta(const QString& inicial) {
  fdmcnt->cuenta_inicial = inicial;
  fdmcnt->eleccion_niif = niif;
  const bool elegida = ejecutar_selector(niif ? "Tfcuentasniif" : "Tfcuentas", ventana_, kBotonesCuentas);
  fdmcnt->cuenta_inicial.clear();
  escribir("CUEN_COD", QVariant());  // the "?" typed goes; the choice comes back as on activation
  if (elegida && tomar_elecciones) tomar_elecciones();
}

void LineasComprobante::pedir_tercero() {
  const bool elegido = ejecutar_selector("Tfterceros", ventana_);
  escribir("TERC_NIT", QVariant());
  if (elegido && tomar_elecciones) tomar_elecciones();
}

void LineasComprobante::pedir_centro() {
  const bool elegido = ejecutar_selector("Tfcentros", ventana_);
  escribir("CENT_COD", QVariant());
  if (elegido && tomar_elecciones) tomar_elecciones();
}

// --- rules of the fields ---------------------------------------------------------------------------------------

void LineasComprobante::asignar(const QString& campo, const QVariant& valor) {
  escribir(campo, valor);
  cambiado(campo);
}

void LineasComprobante::cambiado(const QString& campo) {
  if (en_regla_ || !lineas->editando()) return;
  en_regla_ = true;
  struct Fin {
    bool& f;
    ~Fin() { f = false; }
  } fin{en_regla_};
  const QString v = texto(campo);
  if (campo == "CUEN_COD") {
    if (v.startsWith('?')) {
      en_regla_ = false;
      pedir_cuenta(v.mid(1));
      return;
    }
    if (!v.isEmpty()) {
      if (!validar_cuenta(true)) {
        escribir("CUEN_COD", QVariant());
      } else if (texto("TERC_NIT").isEmpty()) {
        auto d = fdmcnt->datos_cuenta(v, niif);
        if (d && d->tercero && !nit_defecto.isEmpty()) escribir("TERC_NIT", nit_defecto);
      }
    }
    bloquear_celdas();
  } else if (campo == "TERC_NIT") {
    if (v.startsWith('?')) {
      en_regla_ = false;
      pedir_tercero();
      return;
    }
    if (!v.isEmpty()) validar_tercero(true);
  } else if (campo == "CENT_COD") {
    if (v.startsWith('?')) {
      en_regla_ = false;
      pedir_centro();
      return;
    }
    if (!v.isEmpty()) validar_centro(true);
  } else if (campo == "CONC_COD") {
    validar_categoria();
  } else if (campo == "CODE_BASE") {
    calcular_montos(true);
  } else if (campo == "CODE_PORC") {
    calcular_montos(false);
  } else if (campo == "CODE_DEBITO" || campo == "CODE_CREDITO") {
    if (!lineas->decimal(campo).esCero())
      escribir(campo == "CODE_DEBITO" ? "CODE_CREDITO" : "CODE_DEBITO", QVariant::fromValue(Decimal()));
  }
  if (campo == "CODE_BASE" || campo == "CODE_PORC" || campo == "CODE_DEBITO" || campo == "CODE_CREDITO") totales();
}

void LineasComprobante::calcular_montos(bool desde_base) {
  const QString cuenta = texto("CUEN_COD");
  if (cuenta.isEmpty()) return;
  const Decimal base = lineas->decimal("CODE_BASE");
  Decimal porcentaje = lineas->decimal("CODE_PORC");
  if (desde_base && porcentaje.esCero()) {
    auto d = fdmcnt->datos_cuenta(cuenta, niif);
    if (d && base.abs() >= d->base_minima) {
      porcentaje = d->porcentaje;
      escribir("CODE_PORC", QVariant::fromValue(porcentaje));
    }
  }
  if (auto v = valores_por_base_redondeo(base, porcentaje, redondeo)) {
    escribir("CODE_DEBITO", QVariant::fromValue(v->debito));
    escribir("CODE_CREDITO", QVariant::fromValue(v->credito));
  }
}

void LineasComprobante::columna_dejada(const QString& campo) {
  const QString cuenta = texto("CUEN_COD");
  if (cuenta.isEmpty() || cuenta.startsWith('?')) return;
  const auto d = fdmcnt->datos_cuenta(cuenta, niif);
  if (campo == "CUEN_COD") {
    const QString tipo = d ? d->tipo : QString();
    if (caja_articulo) caja_articulo(tipo == "I" || tipo == "A" ? tipo : QString());
    if (caja_documento) caja_documento(tipo == "C");
    return;
  }
  if (!lineas->editando()) return;
  if (campo == "TERC_NIT") {
    if (texto(campo).isEmpty() && d && d->tercero && !nit_defecto.isEmpty()) {
      escribir(campo, nit_defecto);
      validar_tercero(false);
    }
  } else if (campo == "CODE_CONCEPTO") {
    const QString v = texto(campo);
    if (v.isEmpty())
      escribir(campo, o_nulo(texto_valor(cabecera("ENCO_CONCEPTO")).trimmed()));
    else if (v == kComilla)
      escribir(campo, o_nulo(ultimo_concepto));
  } else if (campo == "CODE_REFER") {
    if (texto(campo).isEmpty()) escribir(campo, o_nulo(texto_valor(cabecera("ENCO_REFER")).trimmed()));
  }
  if (campo != "CODE_CONCEPTO" && campo != "CODE_REFER" && texto("CODE_REFER") == kComilla)
    escribir("CODE_REFER", o_nulo(ultima_referencia));
}

// --- moving, totals, the suggestion ---------------------------------------------------------------------------

void LineasComprobante::movido() {
  bloquear_celdas();
  if (!revalidar) {
    mostrar_linea(false);
    return;
  }
  mostrar_linea(grilla->modelo()->editable && !lineas->editando());
  totales();
}

void LineasComprobante::totales() {
  if (!lineas->activo()) return;
  const Decimal debitos = lineas->suma("CODE_DEBITO"), creditos = lineas->suma("CODE_CREDITO");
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

void LineasComprobante::sugerir() {
  if (!lineas->activo() || lineas->vacio()) return;
  if (!lineas->decimal("CODE_DEBITO").esCero() || !lineas->decimal("CODE_CREDITO").esCero()) return;
  if (!lineas->editando()) lineas->editar();
  const Decimal diferencia = lineas->suma("CODE_DEBITO") - lineas->suma("CODE_CREDITO");
  if (diferencia > Decimal()) {
    lineas->set_valor("CODE_DEBITO", QVariant::fromValue(Decimal()));
    lineas->set_valor("CODE_CREDITO", QVariant::fromValue(diferencia));
  } else {
    lineas->set_valor("CODE_DEBITO", QVariant::fromValue(-diferencia));
    lineas->set_valor("CODE_CREDITO", QVariant::fromValue(Decimal()));
  }
  totales();
}

}  // namespace kv
