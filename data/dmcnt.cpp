/*
 * Holds the accounting area's working period, checks accounts and cost centres, and stores or
 * deletes vouchers, chart accounts, centres, fixed assets and depreciation runs. The dataset
 * stores share one path: rows still being edited are posted, checks that may talk to the user run,
 * the changes go to the database in one transaction, and the datasets are confirmed only after the
 * commit. A failed store therefore leaves its changes pending for another try, and ends the
 * caller's action with kv::Abortar once the user has been told. Voucher numbers are taken under a
 * lock on the prefix row, which the depreciation and revaluation stores share with the voucher
 * store. The period is kept in ano_contable (text) and mes_contable (counted from 0, with 12 for
 * the adjustments), and date composition depends on both.
 */
#include "data/dmcnt.h"

#include <QApplication>
#include <QDate>
#include <QMap>
#include <QWidget>
#include <algorithm>
#include <chrono>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/numeracion.h"
#include "data/unidad_trabajo.h"
#include "data/ventanas.h"
#include "platform/dialogos.h"
#include "platform/programa.h"

namespace kv {

// The sign of the base picks the side: positive gives a debit, negative a credit, and the value
// itself is not negative. A zero base, or a percentage of zero or less, gives no values at all.
std::optional<ValoresLinea> valores_por_base(Decimal base, Decimal porcentaje) {
  if (porcentaje <= Decimal() || base.esCero()) return std::nullopt;
  // |base| x percentage / 100 in cents, rounded half away from zero from the exact product.
  const __int128 producto = __int128(base.abs().raw()) * porcentaje.raw();
  // Both raw numbers carry kScale, so their product carries it twice. Dividing by its square
  // leaves base x percentage, which is already the result in cents: 1000.50 at 2.5 gives 2501.25,
  // so 2501 cents, or 25.01.
  const __int128 divisor = __int128(Decimal::kScale) * Decimal::kScale;
  // Adding half the divisor before the truncating division rounds a half upwards; it works because
  // the product is positive here. The 128-bit type keeps the product of two scaled numbers from
  // overflowing.
  const __int128 centavos = (producto + divisor / 2) / divisor;
  const Decimal valor = Decimal::fromRaw(int64_t(centavos * (Decimal::kScale / 100)));
  if (base > Decimal()) return ValoresLinea{valor, Decimal()};
  return ValoresLinea{Decimal(), valor};
}

// Same choice of side as valores_por_base, but the result is rounded to tens, hundreds and so on,
// with ties going to the even multiple. With n = 2, a base of 122500 at 10 gives 12250 and ends as
// 12200, while 123500 gives 12350 and ends as 12400.
std::optional<ValoresLinea> valores_por_base_redondeo(Decimal base, Decimal porcentaje, int n) {
  if (porcentaje <= Decimal() || base.esCero()) return std::nullopt;
  // The product at four places first, as money, then the rounding to the multiple of 10^n.
  const Decimal valor = (base.abs() * porcentaje / Decimal(100)).redondeado(-n, Redondeo::MitadPar);
  if (base > Decimal()) return ValoresLinea{valor, Decimal()};
  return ValoresLinea{Decimal(), valor};
}

// Accepts 1 to 20 ASCII digits. Blanks are refused too, so callers trim the code first; comparing
// with '0' and '9' keeps out digits of other scripts.
bool codigo_cuenta_valido(const QString& codigo) {
  if (codigo.isEmpty() || codigo.size() > 20) return false;
  return std::all_of(codigo.begin(), codigo.end(), [](QChar c) { return c >= '0' && c <= '9'; });
}

// Gives the line that balances a voucher: debits 150 and credits 100 leave 50 to credit, the
// reverse leaves 50 to debit, and equal sums give zero on both sides.
ValoresLinea valores_para_cuadrar(Decimal debitos, Decimal creditos) {
  const Decimal diferencia = debitos - creditos;
  if (diferencia > Decimal()) return {Decimal(), diferencia};
  return {-diferencia, Decimal()};
}

}  // namespace kv

namespace {

// How long a store waits its turn on a voucher prefix's row (or a depreciation month's) that other desks hold.
constexpr std::chrono::seconds kEsperaPrefijo{20};

// Reads one value directly from the database, outside a store's transaction. Code that holds a
// kv::Transaction calls kv::valor_unico with it instead, so that it sees its own uncommitted
// writes.
QVariant uno(const QString& sql, const QVariantList& params) { return kv::valor_unico(fdm->Ketrova, sql, params); }

// Trimmed because Firebird pads CHAR columns with blanks, which would break comparisons such as ==
// "S" or == "N".
QString texto_dmcnt(const QVariant& v) { return kv::texto_valor(v).trimmed(); }

void pitar() { fdm->barra()->pitido(); }

const QString kSinAcceso = "Acceso no permitido. comuníquese con el administrador del sistema.";

}  // namespace

Tfdmcnt::Tfdmcnt(QObject* parent) : QObject(parent) {
  setObjectName("fdmcnt");
  // Position 0 is empty so that January sits at 1. mes_contable counts from 0, so its name is at
  // mes_contable + 1: 0 gives "Enero" and 12 gives "Ajustes".
  meses = {"",       "Enero",      "Febrero", "Marzo",     "Abril",     "Mayo",    "Junio", "Julio",
           "Agosto", "Septiembre", "Octubre", "Noviembre", "Diciembre", "Ajustes", "Cierre"};
  // The module can be built before fdm exists; then its providers are not configured here.
  if (fdm) fdm->ConfigurarProviders(this);
}

// --- working period ------------------------------------------------------------------------------------------

QString Tfdmcnt::ultimo_dia() const {
  // Months count from 0 here: 1 is February, and 3, 5, 8 and 10 are April, June, September and
  // November. The adjustments period, 12, falls in the default and has 31 days.
  switch (mes_contable) {
    case 1: {
      // The Gregorian rule: 2100 is not a leap year, 2000 was.
      const int a = ano_contable.toInt();
      return (a % 4 == 0 && a % 100 != 0) || a % 400 == 0 ? "29" : "28";
    }
    case 3:
    case 5:
    case 8:
    case 10:
      return "30";
    default:
      return "31";
  }
}

// Builds the YYYYMMDD text of a day in the working period. A day past the month's end is lowered
// to the last one with a beep: day 31 with year 2024 and mes_contable 1 gives "20240229".
QString Tfdmcnt::compone_fecha(int dia) {
  const int ultimo = ultimo_dia().toInt();
  if (dia > ultimo) {
    pitar();
    dia = ultimo;
  }
  // The adjustments period is written as month 13, so day 31 of 2024 gives "20241331". As text it
  // sorts after every date of December and before the next year.
  return ano_contable + QString("%1").arg(mes_contable + 1, 2, 10, QChar('0')) +
         QString("%1").arg(dia, 2, 10, QChar('0'));
}

// The same date with slashes, as "2024/02/29". It goes through compone_fecha, so the day is
// limited, with the beep, in the same way.
QString Tfdmcnt::compone_fecha_admin(int dia) {
  const QString f = compone_fecha(dia);
  return f.left(4) + "/" + f.mid(4, 2) + "/" + f.mid(6, 2);
}

void Tfdmcnt::cargue_periodo() {
  // A year already set means the period was loaded or chosen in this session, so the stored one
  // must not overwrite it.
  if (!ano_contable.isEmpty()) return;
  const auto f =
      kv::filas(fdm->Ketrova, "SELECT USER_ANOCNT, USER_PERCNT FROM USUARIO WHERE USER_COD = ?", {fdm->usuario});
  const QDate hoy = QDate::currentDate();
  const QString ano = f.empty() ? QString() : texto_dmcnt(f.front()[0]);
  // The stored period counts only when both parts are present. With no user row the year is empty,
  // and the short circuit keeps f.front() from being read.
  const bool hay = !ano.isEmpty() && !f.front()[1].isNull();
  ano_contable = hay ? ano : QString::number(hoy.year());
  // The clamp keeps a stored month inside 0 to 12, the range the rest of the module handles. QDate
  // counts months from 1, hence the - 1.
  mes_contable = hay ? std::clamp(f.front()[1].toInt(), 0, 12) : hoy.month() - 1;
}

void Tfdmcnt::mes_menos() {
  // Books without a configured start have no lower limit.
  auto entero = [](const char* propiedad) {
    // The setting is read as text first because an empty one must become 0; the integer reader is
    // called only when there is something in it.
    const QString t = fdm->configuracion("CONTABILIDAD", "GENERAL", propiedad).trimmed();
    return t.isEmpty() ? 0 : fdm->configuracion_entera("CONTABILIDAD", "GENERAL", propiedad);
  };
  // The configured start month counts from 1 and mes_contable from 0. With a start of month 3,
  // stepping back in the start year stops at mes_contable 2, which is March.
  const int ano_inicio = entero("ANO DE INICIO");
  const int mes_inicio = entero("MES DE INICIO");
  if (ano_contable.toInt() <= ano_inicio) {
    // The period never goes before the start of the books, nor into the year before.
    if (mes_contable <= mes_inicio - 1 || mes_contable == 0) {
      // At the limit the period is left as it was, and nothing is saved.
      pitar();
      return;
    }
    --mes_contable;
  } else if (mes_contable == 0) {
    // Going back from January lands on the adjustments period of the previous year, not on
    // December: 2025 with month 0 becomes 2024 with month 12.
    ano_contable = QString::number(ano_contable.toInt() - 1);
    mes_contable = 12;
  } else {
    --mes_contable;
  }
  guarde_periodo();
}

// Steps forward through December into period 12 and from there to January of the next year: 2024
// with month 12 becomes 2025 with month 0. There is no upper limit.
void Tfdmcnt::mes_mas() {
  if (mes_contable >= 12) {
    ano_contable = QString::number(ano_contable.toInt() + 1);
    mes_contable = 0;
  } else {
    ++mes_contable;
  }
  guarde_periodo();
}

// Written after each step that changes the period, so cargue_periodo finds it again in the user's
// next session.
void Tfdmcnt::guarde_periodo() {
  kv::ejecutar(fdm->Ketrova, "UPDATE USUARIO SET USER_ANOCNT = ?, USER_PERCNT = ? WHERE USER_COD = ?",
               {ano_contable, mes_contable, fdm->usuario});
}

// --- accounts ------------------------------------------------------------------------------------------------

void Tfdmcnt::nombre(bool niif, const QString& cuenta, QString& nombre) {
  // Cleared first, so a missing account and an inactive one both leave the caller an empty name.
  // Only the inactive one shows a message.
  nombre.clear();
  auto f = kv::filas(
      fdm->Ketrova,
      QString("SELECT CUEN_NOM, CUEN_ACTIVA FROM %1 WHERE CUEN_COD = ?").arg(niif ? "CUENTAS_NIIF" : "CUENTAS"),
      {cuenta.trimmed()});
  if (f.empty()) return;
  // Only an explicit "N" makes the account inactive; a null or another value passes.
  if (texto_dmcnt(f.front()[1]) == "N") {
    kv::mostrar((niif ? "La cuenta NIIF " : "La cuenta ") + cuenta.trimmed() + " está inactiva.");
    return;
  }
  nombre = texto_dmcnt(f.front()[0]);
}

// this-> is needed because the parameter 'nombre' hides the method of the same name.
void Tfdmcnt::nom_cuenta(const QString& cuenta, QString& nombre) { this->nombre(false, cuenta, nombre); }
void Tfdmcnt::nom_cuenta_niif(const QString& cuenta, QString& nombre) { this->nombre(true, cuenta, nombre); }

// The check itself is made by a stored procedure of the chosen chart, whose code decides the
// outcome: 0 accepts, 1 offers to create the missing account, 2 to 4 are refused with their own
// message. The rules on length, level and sub-accounts thus live in the database.
bool Tfdmcnt::valide(bool niif, const QString& cuenta) {
  const QString nif = niif ? " NIIF" : "";
  const QVariant v = uno(QString("SELECT NERROR FROM %1(?)").arg(niif ? "VALIDE_CUENTA_NIIF_C" : "VALIDE_CUENTA_C"),
                         {cuenta.trimmed()});
  // No answer from the procedure becomes -1, which ends in the default: refused without a message,
  // like any code not listed.
  switch (v.isNull() ? -1 : v.toInt()) {
    case 0:
      return true;
    case 1: {
      // Creating an account needs its own permission, so a user without it is turned away before
      // being asked.
      if (!fdm->valide_acceso("CONTABILIDAD", 0)) {
        kv::mostrar(kSinAcceso);
        return false;
      }
      if (!kv::dialogos().pregunta(nullptr, kv::nombre_programa(),
                                   "La cuenta" + nif + " especificada no existe. Desea Crearla?"))
        return false;
      // Stored before the window is created and emptied again if the window cannot be opened, so
      // no stale account stays chosen.
      cuenta_elegida = cuenta.trimmed();
      // The caller goes on with the code at once; a window that cannot open leaves no account to go on with. The
      // window the account was typed in opens it: from a modal one (the posting review) it runs modally on top.
      QWidget* w = kv::crear_ventana(niif ? "Tfnvacuentaniif" : "Tfnvacuenta", QApplication::activeWindow());
      if (!w) {
        cuenta_elegida.clear();
        return false;
      }
      kv::mostrar_hija(w);
      // True means here that the creation window was opened with the code, not that the account
      // has been stored.
      return true;
    }
    case 2:
      kv::mostrar("El código de cuenta" + nif + " está incompleto o demasiado largo.");
      return false;
    case 3:
      kv::mostrar("La cuenta" + nif + " es de nivel inferior al mínimo afectable.");
      return false;
    case 4:
      kv::mostrar("La cuenta" + nif + " indicada tiene auxiliares definidos.");
      return false;
    default:
      return false;
  }
}

bool Tfdmcnt::valide_cuenta(const QString& cuenta) { return valide(false, cuenta); }
bool Tfdmcnt::valide_cuenta_niif(const QString& cuenta) { return valide(true, cuenta); }

// --- projects and centres ------------------------------------------------------------------------------------

void Tfdmcnt::nom_centro(const QString& proyecto, QString& nombre) {
  // A project that is missing and one stored with a blank name give the same empty text, so both
  // show the message. The caller can test the name for being empty.
  nombre = texto_dmcnt(uno("SELECT PROY_NOM FROM PROYECTOS WHERE PROY_COD = ?", {proyecto.trimmed()}));
  if (nombre.isEmpty()) kv::mostrar("Proyecto no encontrado.");
}

void Tfdmcnt::nom_subcentro(const QString& proyecto, const QString& centro, QString& nombre) {
  nombre = texto_dmcnt(
      uno("SELECT CENT_NOM FROM CENTROS WHERE PROY_COD = ? AND CENT_COD = ?", {proyecto.trimmed(), centro.trimmed()}));
  if (nombre.isEmpty()) kv::mostrar("Centro de costos " + proyecto + "-" + centro + " no encontrado.");
}

bool Tfdmcnt::valide_centro(const QString& proyecto, const QString& centro) {
  // The pair is checked by a stored procedure that answers "S" or something else; a null answer
  // counts as not found.
  const bool ok = texto_dmcnt(uno("SELECT OK FROM EXISTE_CENTRO(?, ?)", {proyecto.trimmed(), centro.trimmed()})) == "S";
  if (!ok) kv::mostrar("Proyecto-Centro " + proyecto + "-" + centro + " no encontrado.");
  return ok;
}

// --- vouchers ------------------------------------------------------------------------------------------------

bool Tfdmcnt::existe_ComContable(const QString& tipo, const QString& prefijo, const QString& numero) {
  // An empty number matches no voucher, and id_comprobante is left as it was; valide_NumComConta
  // clears it beforehand.
  if (numero.trimmed().isEmpty()) return false;
  // The number is completed before the search, because a short typed one such as 12 would not
  // match the form in which numbers are stored.
  const QVariant v = uno(
      "SELECT FIRST 1 ENCO_CONSEC FROM COMPROBANTE_ENCABEZADO WHERE TICO_COD = ? AND PRCO_PREF = ? AND ENCO_NUMERO = ?",
      {tipo.trimmed(), prefijo.trimmed(), kv::complete_numero(numero.trimmed())});
  // A side effect callers rely on: id_comprobante holds the key of the voucher found, or is
  // emptied when there is none.
  id_comprobante = v.isNull() ? QString() : texto_dmcnt(v);
  return !v.isNull();
}

// True lets the caller go on, and id_comprobante tells how. Empty means 'numero' can be used for a
// new voucher, perhaps after being changed here; filled means the user chose to consult the
// existing voucher with that key. False means the user declined.
bool Tfdmcnt::valide_NumComConta(const QString& tipo, const QString& prefijo, const QString& siguiente,
                                 QString& numero) {
  if (numero.trimmed().isEmpty()) return true;
  id_comprobante.clear();
  if (!existe_ComContable(tipo, prefijo, numero)) return true;
  // A used number that differs from the proposed one was typed by the user, so it may be a request
  // to see that voucher. Both are completed first, so a difference in leading zeros alone does not
  // count.
  if (kv::complete_numero(numero.trimmed()) != kv::complete_numero(siguiente.trimmed())) {
    if (kv::dialogos().pregunta(nullptr, kv::nombre_programa(),
                                "Comprobante " + numero + " previamente registrado. Consultar?"))
      return true;
    id_comprobante.clear();
    return false;
  }
  // The numbering proposed a number already used: the prefix's counter moves to the first free one.
  QString libre = kv::complete_numero(numero.trimmed());
  // Tries the numbers after the used one until one is free. If 12 was proposed and 12 and 13
  // exist, the counter is set to 13, then to 14, and 14 is returned in 'numero'.
  do {
    libre = kv::complete_numero(QString::number(libre.toLongLong() + 1));
    // The counter is written before the number is tested, so when the loop ends it stands on the
    // free number just found. Nothing is reserved: grabe_comprobante tests the number again under
    // the prefix lock.
    kv::ejecutar(fdm->Ketrova, "UPDATE PREFIJOS_CONTA SET PREF_NUMERO = ? WHERE TICO_COD = ? AND PRCO_PREF = ?",
                 {libre, tipo.trimmed(), prefijo.trimmed()});
  } while (existe_ComContable(tipo, prefijo, libre));
  numero = libre;
  id_comprobante.clear();
  return true;
}

// --- other look-ups ------------------------------------------------------------------------------------------

void Tfdmcnt::desc_activo(const QString& codigo, QString& descripcion) {
  descripcion.clear();
  if (codigo.trimmed().isEmpty()) return;
  descripcion = texto_dmcnt(uno("SELECT ACFJ_DESC FROM ACTIVOS_FIJOS WHERE ACFJ_COD = ?", {codigo.trimmed()}));
}

void Tfdmcnt::padre(const QString& cuenta, QString& padre) {
  padre = texto_dmcnt(uno("SELECT PADRE FROM PADRE(?)", {cuenta.trimmed()}));
}

kv::Decimal Tfdmcnt::saldo_cuenta(const QString& cuenta, const QString& fecha) {
  return kv::decimal_de(uno("SELECT SALDO FROM SALDO_CUENTA(?, ?)", {cuenta.trimmed(), fecha.trimmed()}));
}

// Returns nothing when the account is not in the chosen chart. The three flags are true only for
// "S", so a null column counts as not required.
std::optional<kv::DatosCuenta> Tfdmcnt::datos_cuenta(const QString& cuenta, bool niif) {
  auto f = kv::filas(fdm->Ketrova,
                     QString("SELECT CUEN_TERCERO, CUEN_CENTRO, CUEN_RETENCION, CUEN_TIPO, CUEN_BASEMIN, CUEN_PORC "
                             "FROM %1 WHERE CUEN_COD = ?")
                         .arg(niif ? "CUENTAS_NIIF" : "CUENTAS"),
                     {cuenta.trimmed()});
  if (f.empty()) return std::nullopt;
  const QVariantList& r = f.front();
  return kv::DatosCuenta{texto_dmcnt(r[0]) == "S", texto_dmcnt(r[1]) == "S", texto_dmcnt(r[2]) == "S",
                         texto_dmcnt(r[3]),        kv::decimal_de(r[4]),     kv::decimal_de(r[5])};
}

// Returns the text of the first problem found in a voucher line, or an empty string when there is
// none. It shows nothing itself, so the caller decides when to tell the user.
QString Tfdmcnt::revise_linea(const kv::LineaContable& l) {
  auto d = datos_cuenta(l.cuenta, l.niif);
  // An unknown account gives no message here; whether the account exists is for valide to say.
  if (!d) return {};
  const QString sin_nit = "Debe indicar un NIT para el movimiento.";
  // A withholding account needs third party, base and percentage whatever its other flags say, so
  // it is tested before them.
  if (d->retencion) {
    if (l.tercero.trimmed().isEmpty()) return sin_nit;
    if (l.base.esCero()) return "Debe indicar una base para el movimiento.";
    if (l.porcentaje.esCero()) return "Debe indicar un porcentaje para el movimiento.";
  }
  if (d->tercero && l.tercero.trimmed().isEmpty()) return sin_nit;
  if (d->centro && (l.proyecto.trimmed().isEmpty() || l.centro.trimmed().isEmpty()))
    return "Debe indicar un Proyecto-Centro para el movimiento.";
  // One side with a value is enough; the line is refused only when debit and credit are both zero.
  if (l.debito.esCero() && l.credito.esCero())
    return "Debe indicar un valor débito o crédito para la cuenta " + l.cuenta.trimmed() +
           " o eliminar el registro completo.";
  return {};
}

// --- account stores of both charts ----------------------------------------------------------------------------

namespace {

// Firebird's codes of a repeated primary or unique key.

QString tabla_cuentas(bool niif) { return niif ? "CUENTAS_NIIF" : "CUENTAS"; }

// The checks every store of an account makes before touching the database; false after telling.
bool revise_cuenta(const kv::CuentaEditada& c, bool nueva, bool niif) {
  // Access comes first, so a user without it learns nothing about the data typed.
  if (!fdm->valide_acceso("CONTABILIDAD", 0)) {
    kv::mostrar(kSinAcceso);
    return false;
  }
  // The code is checked only for a new account. On an update it is the key used to find the row
  // and is not written.
  if (nueva && c.codigo.trimmed().isEmpty()) {
    kv::mostrar("Falta ingresar el código de la cuenta.");
    return false;
  }
  if (nueva && !kv::codigo_cuenta_valido(c.codigo.trimmed())) {
    kv::mostrar(QString("El código de cuenta") + (niif ? " NIIF" : "") + " está incompleto o demasiado largo.");
    return false;
  }
  if (c.nombre.trimmed().isEmpty()) {
    kv::mostrar("Falta ingresar el nombre de la cuenta.");
    return false;
  }
  return true;
}

QVariant si_no(bool v) { return QString(v ? "S" : "N"); }

// Optional references are stored as NULL when blank, so that "none" has a single form in the
// database.
QVariant o_nulo(const QString& t) { return t.trimmed().isEmpty() ? QVariant() : QVariant(t.trimmed()); }

}  // namespace

// Turns the configured chart of accounts into a number from 1 to 4, ignoring case and outer
// blanks. A missing or unknown setting gives 5.
int Tfdmcnt::tipo_puc() {
  const QString v =
      fdm->configuracion_o_defecto("CONTABILIDAD", "GENERAL", "TIPO DE PUC A UTILIZAR", "").trimmed().toUpper();
  if (v == "COMERCIAL") return 1;
  if (v == "OFICIAL") return 2;
  if (v == "COOPERATIVO") return 3;
  if (v == "SERVICIOSP") return 4;
  return 5;
}

bool Tfdmcnt::cuenta_con_movimientos(bool niif, const QString& cuenta) {
  const QString n = niif ? "_NIIF" : "";
  // RDB$DATABASE is Firebird's one-row table, so the query yields one row when either EXISTS holds
  // and none otherwise. The suffix replaces both %1 marks, which keeps lines and opening balances
  // in the same book.
  return !uno(QString("SELECT FIRST 1 1 FROM RDB$DATABASE WHERE EXISTS (SELECT 1 FROM COMPROBANTE_DETALLE%1 WHERE "
                      "CUEN_COD = ?) OR EXISTS (SELECT 1 FROM SALDOS_INICIALES%1 WHERE CUEN_COD = ?)")
                  .arg(n),
              {cuenta.trimmed(), cuenta.trimmed()})
              .isNull();
}

// Returns normally only when the account was stored; any refusal is shown and then thrown as
// kv::Abortar.
void Tfdmcnt::cree_cuenta(bool niif, const kv::CuentaEditada& c) {
  if (!revise_cuenta(c, true, niif)) throw kv::Abortar();
  const QString codigo = c.codigo.trimmed();
  const QString ya_existe = "La cuenta " + codigo + " ya existe.";
  QString refusal;
  try {
    kv::Transaction t(fdm->Ketrova);
    // The search gives the common case a clear message. Two desks can still both find the code
    // free, and then the insert's key error in the catch below gives the same text.
    if (!kv::valor_unico(t, "SELECT 1 FROM " + tabla_cuentas(niif) + " WHERE CUEN_COD = ?", {codigo}).isNull()) {
      // The refusal is only noted here and shown after the block, so the transaction is not kept
      // open behind a message box.
      refusal = ya_existe;
    } else if (niif) {
      kv::ejecutar(t,
                   "INSERT INTO CUENTAS_NIIF (CUEN_COD, CUEN_NOM, CUEN_TIPO, CUEN_TERCERO, CUEN_CENTRO, "
                   "CUEN_RETENCION, CUEN_PORC, CUEN_BASEMIN) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                   {codigo, c.nombre.trimmed(), c.tipo, si_no(c.tercero), si_no(c.centro), si_no(c.retencion),
                    QVariant::fromValue(c.porcentaje), QVariant::fromValue(c.base_minima)});
    } else {
      // Only the local chart's insert carries the NIIF equivalent and the adjustment and
      // correction accounts, which become NULL when blank.
      kv::ejecutar(t,
                   "INSERT INTO CUENTAS (CUEN_COD, CUEN_NOM, CUEN_TIPO, CUEN_TERCERO, CUEN_CENTRO, CUEN_RETENCION, "
                   "CUEN_PORC, CUEN_BASEMIN, CUEN_EQNIIF, CUEN_CTAJUSTE, CUEN_CTACORRECION, CUEN_AJUSDB) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   {codigo, c.nombre.trimmed(), c.tipo, si_no(c.tercero), si_no(c.centro), si_no(c.retencion),
                    QVariant::fromValue(c.porcentaje), QVariant::fromValue(c.base_minima), o_nulo(c.eqniif),
                    o_nulo(c.ctajuste), o_nulo(c.ctacorreccion), o_nulo(c.ajusdb)});
    }
    // With a refusal noted, the transaction goes out of scope uncommitted.
    if (refusal.isEmpty()) t.commit();
  } catch (const kv::DbError& e) {
    // Another desk stored the code first: told in the chart's words, never the engine's.
    if (!e.es_clave_repetida() && !e.es_conflicto()) {
      // Any error other than a repeated key or a conflict goes to the general handler.
      fdm->ManejarError(nullptr, nullptr, e);
      throw kv::Abortar();
    }
    refusal = ya_existe;
  }
  if (!refusal.isEmpty()) {
    kv::mostrar(refusal);
    throw kv::Abortar();
  }
}

// Updates an account and, when asked, passes its third party, centre and withholding flags to its
// sub-accounts without movements. Returns how many sub-accounts have different flags but were
// skipped for having movements. If 110505 has movements and 110510 none, updating 1105 changes
// 110510, leaves 110505, and returns 1.
int Tfdmcnt::actualice_cuenta(bool niif, const kv::CuentaEditada& c, bool subcuentas) {
  if (!revise_cuenta(c, false, niif)) throw kv::Abortar();
  const QString codigo = c.codigo.trimmed();
  const QString n = niif ? "_NIIF" : "";
  int omitidas = 0;
  try {
    kv::Transaction t(fdm->Ketrova);
    QString sql = "UPDATE " + tabla_cuentas(niif) +
                  " SET CUEN_NOM = ?, CUEN_ACTIVA = ?, CUEN_TIPO = ?, CUEN_TERCERO = ?, CUEN_CENTRO = ?, "
                  "CUEN_RETENCION = ?, CUEN_PORC = ?, CUEN_BASEMIN = ?, CUEN_FECBLO = ?";
    QVariantList p{c.nombre.trimmed(),
                   si_no(c.activa),
                   c.tipo,
                   si_no(c.tercero),
                   si_no(c.centro),
                   si_no(c.retencion),
                   QVariant::fromValue(c.porcentaje),
                   QVariant::fromValue(c.base_minima),
                   o_nulo(c.fecha_bloqueo)};
    // The NIIF chart is updated without this column. Text and values grow together, since the
    // values are bound by position.
    if (!niif) {
      sql += ", CUEN_EQNIIF = ?";
      p << o_nulo(c.eqniif);
    }
    sql += " WHERE CUEN_COD = ?";
    p << codigo;
    // No row touched means the account is gone; throwing here sends the case through the same
    // catch as a database error.
    if (kv::ejecutar(t, sql, p) == 0) throw kv::DbError("Record not found or changed by another user (CUENTAS)");
    if (subcuentas) {
      // Refers to the outer table by the alias C, so both statements that use it must name the
      // chart C.
      const QString movimientos = QString(
                                      "(EXISTS (SELECT 1 FROM COMPROBANTE_DETALLE%1 D WHERE D.CUEN_COD = C.CUEN_COD) "
                                      "OR EXISTS (SELECT 1 FROM SALDOS_INICIALES%1 S WHERE S.CUEN_COD = C.CUEN_COD))")
                                      .arg(n);
      // Sub-accounts are found by prefix: codes starting with this one, except itself. The flag
      // comparison keeps those that already agree out of the count.
      const QString de_la_cuenta =
          " C WHERE C.CUEN_COD STARTING WITH ? AND C.CUEN_COD <> ? AND (C.CUEN_TERCERO <> ? OR C.CUEN_CENTRO <> ? OR "
          "C.CUEN_RETENCION <> ?) AND ";
      const QVariantList q{codigo, codigo, si_no(c.tercero), si_no(c.centro), si_no(c.retencion)};
      omitidas =
          kv::valor_unico(t, "SELECT COUNT(*) FROM " + tabla_cuentas(niif) + de_la_cuenta + movimientos, q).toInt();
      // Runs in the transaction of the account's own update, so parent and sub-accounts change
      // together or not at all.
      kv::ejecutar(t,
                   "UPDATE " + tabla_cuentas(niif) +
                       " C SET C.CUEN_TERCERO = ?, C.CUEN_CENTRO = ?, C.CUEN_RETENCION = ? WHERE C.CUEN_COD "
                       "STARTING WITH ? AND C.CUEN_COD <> ? AND NOT " +
                       movimientos,
                   {si_no(c.tercero), si_no(c.centro), si_no(c.retencion), codigo, codigo});
    }
    t.commit();
  } catch (const kv::DbError& e) {
    fdm->ManejarError(nullptr, nullptr, e);
    throw kv::Abortar();
  }
  return omitidas;
}

// Creates the listed accounts as one unit: a database error on any code undoes those created
// before it in the same call.
int Tfdmcnt::cree_cuentas_puc(const QStringList& codigos) {
  if (!fdm->valide_acceso("CONTABILIDAD", 0)) {
    kv::mostrar(kSinAcceso);
    throw kv::Abortar();
  }
  int creadas = 0;
  try {
    kv::Transaction t(fdm->Ketrova);
    for (const QString& codigo : codigos) {
      // Codes already in the chart are passed over, so the same list can be given again.
      if (!kv::valor_unico(t, "SELECT 1 FROM CUENTAS WHERE CUEN_COD = ?", {codigo.trimmed()}).isNull()) continue;
      // Adds up what the procedure reports for each code, so the result is its count and not the
      // number of codes given.
      creadas += kv::valor_unico(t, "EXECUTE PROCEDURE CREE_CUENTA_PUC(?)", {codigo.trimmed()}).toInt();
    }
    t.commit();
  } catch (const kv::DbError& e) {
    fdm->ManejarError(nullptr, nullptr, e);
    throw kv::Abortar();
  }
  return creadas;
}

// --- a reviewed posting ----------------------------------------------------------------------------------------

namespace {

// Runs a store in one transaction. A refusal of the database is reported once (the datasets report their own
// apply errors through their hooks) and ends the caller's action with kv::Abortar, nothing stored.
void en_una_transaccion(const std::function<void(kv::Transaction&, bool& reportado)>& trabajo) {
  bool reportado = false;
  try {
    // 'reportado' is passed by reference: the work says through it whether a failure has already
    // been shown. Only kv::DbError is handled below, so a kv::Abortar thrown inside the work
    // leaves without a second message.
    kv::UnidadTrabajo(fdm->Ketrova, {}).ejecutar([&](kv::UnidadTrabajo& u) { trabajo(u.t(), reportado); });
  } catch (const kv::DbError& e) {
    if (!reportado) fdm->ManejarError(nullptr, nullptr, e);
    throw kv::Abortar();
  }
}

void aplicar(kv::ClientDataSet& ds, kv::Transaction& t, bool& reportado) {
  // Raised before the apply when the set has an error hook, which shows the failure itself; if the
  // apply throws, the flag stays up. It is lowered after a success, so a later failure of a plain
  // statement is still reported.
  reportado = bool(ds.error_actualizacion);
  ds.aplicar_cambios(t);
  reportado = false;
}

}  // namespace

void Tfdmcnt::grabe_contabilizacion(kv::ClientDataSet& encabezado, kv::ClientDataSet& lineas) {
  for (auto* ds : {&encabezado, &lineas})
    if (ds->editando()) ds->grabar();
  // The header is applied before the lines, which refer to it by key.
  en_una_transaccion([&](kv::Transaction& t, bool& reportado) {
    aplicar(encabezado, t, reportado);
    aplicar(lineas, t, reportado);
  });
  // Only after the commit: confirmed earlier, the changes would no longer be pending if the
  // transaction failed.
  encabezado.confirmar_cambios();
  lineas.confirmar_cambios();
}

// --- vouchers of both books ------------------------------------------------------------------------------------

namespace {

// Gives every row of a line set the voucher's key (a new voucher's lines are typed under key 0). The cursor stays
// where it is: a move would run the window's checks of the line it lands on, with their messages, while the store
// holds the prefix row.
void poner_clave(kv::ClientDataSet& ds, int consec) {
  const int columna = ds.indice_campo("ENCO_CONSEC");
  for (int f = 0; f < ds.filas_guardadas(); ++f) {
    // Deleted rows keep the key they need to be found by, and rows that already carry the right
    // key are not touched, so they do not become changed rows.
    if (ds.cambio_fila(f) == kv::TipoActualizacion::Borrar || ds.valor_fila(f, columna).toInt() == consec) continue;
    ds.set_valor_fila(f, "ENCO_CONSEC", consec);
  }
}

}  // namespace

// Stores a voucher with the lines of both books and returns its key. The order matters: rows are
// posted, the prefix is locked, key and number are settled, header and then lines are applied, and
// the sets are confirmed after the commit. The number stored can differ from the one shown before
// on an automatic prefix.
int Tfdmcnt::grabe_comprobante(kv::ClientDataSet& encabezado, kv::ClientDataSet& local, kv::ClientDataSet& niif) {
  // The rows' own checks (the required fields, the window's record checks) may tell the user something: they run
  // here, before the prefix's row is locked, the header's even when it is not being edited. Under the lock the
  // store writes the rows' values without posting them again.
  if (!encabezado.editando()) encabezado.editar();
  for (auto* ds : {&encabezado, &local, &niif})
    if (ds->editando()) ds->grabar();
  // The header's position is kept because values are later set by row, without posting the row
  // again.
  const int fila = encabezado.fila_actual();
  const QString tipo = encabezado.texto("TICO_COD").trimmed();
  const QString prefijo = encabezado.texto("PRCO_PREF").trimmed();
  QString numero = encabezado.texto("ENCO_NUMERO").trimmed();
  int consec = encabezado.valor("ENCO_CONSEC").toInt();
  // After a failed attempt the header already has its key, so the next one does not count as new
  // and takes no second key.
  const bool nuevo = consec == 0;
  // Read before the key is put into the lines and before the apply, so the audit row below
  // reflects the user's own changes.
  const bool cambios_niif = niif.cambios_pendientes() > 0;
  bool reportado = false;
  bool prefijo_tomado = false;
  try {
    // No statement waits longer than the prefix's turn for a row another desk holds.
    kv::Transaction t(fdm->Ketrova, false, kEsperaPrefijo + kv::kHolguraEspera);
    // The prefix row is the lock two desks storing vouchers of one type and prefix wait on. The one that waited
    // is told of a conflict once the holder commits; nothing is written yet, so only the lock is tried again, in
    // this transaction, which now reads what the holder stored.
    kv::en_su_turno(std::chrono::steady_clock::now() + kEsperaPrefijo, [&] {
      // The column is set to itself: nothing changes, but the update locks the row until the
      // transaction ends.
      kv::ejecutar(t, "UPDATE PREFIJOS_CONTA SET PREF_NUMERO = PREF_NUMERO WHERE TICO_COD = ? AND PRCO_PREF = ?",
                   {tipo, prefijo});
    });
    // From here on a conflict is not about waiting for the prefix, so it gets the general error
    // message and not the "another desk is storing" one.
    prefijo_tomado = true;
    const bool automatico =
        texto_dmcnt(kv::valor_unico(t, "SELECT PRCO_AUTO FROM PREFIJOS_CONTA WHERE TICO_COD = ? AND PRCO_PREF = ?",
                                    {tipo, prefijo})) == "S";
    if (nuevo) consec = kv::valor_unico(t, "EXECUTE PROCEDURE CAMBIE_ID_COMPROBA").toInt();
    // The voucher's own key is excluded; otherwise storing an existing voucher again would find
    // its own number taken.
    auto ocupado = [&](const QString& n) {
      return !kv::valor_unico(t,
                              "SELECT FIRST 1 1 FROM COMPROBANTE_ENCABEZADO WHERE TICO_COD = ? AND PRCO_PREF = ? "
                              "AND ENCO_NUMERO = ? AND ENCO_CONSEC <> ?",
                              {tipo, prefijo, n, consec})
                  .isNull();
    };
    // An automatic prefix moves on to the first free number: with 12 and 13 taken, 14 is used. A
    // number on a non-automatic prefix was chosen by the user, so it is refused and not changed.
    if (ocupado(numero)) {
      if (!automatico) {
        // Told once the prefix row is free again: every desk storing this type and prefix waits on it.
        t.rollback();
        kv::mostrar("Comprobante " + numero + " previamente registrado.");
        throw kv::Abortar();
      }
      while (ocupado(numero)) numero = kv::complete_numero(QString::number(numero.toLongLong() + 1));
    }
    // The header gets its key and number first, and the lines of both books then get the same key,
    // before anything is applied.
    if (nuevo) encabezado.set_valor_fila(fila, "ENCO_CONSEC", consec);
    if (numero != encabezado.texto("ENCO_NUMERO").trimmed()) encabezado.set_valor_fila(fila, "ENCO_NUMERO", numero);
    poner_clave(local, consec);
    poner_clave(niif, consec);
    // Noted before the apply and after key and number are set, so a header whose number alone
    // changed counts as written.
    const bool escrito = encabezado.cambios_pendientes() > 0;
    aplicar(encabezado, t, reportado);
    // An unchanged header is written all the same: its audit row tells who stored the voucher last (and its number
    // is the one taken here).
    if (!escrito)
      kv::ejecutar(t, "UPDATE COMPROBANTE_ENCABEZADO SET ENCO_USUARIO = ?, ENCO_NUMERO = ? WHERE ENCO_CONSEC = ?",
                   {encabezado.valor("ENCO_USUARIO"), numero, consec});
    aplicar(local, t, reportado);
    aplicar(niif, t, reportado);
    // Changes in the NIIF lines leave an audit row of their own, in the same transaction as the
    // lines.
    if (cambios_niif)
      kv::ejecutar(t, "INSERT INTO AUDITORIA (TIDO_COD, AUDI_IDDOC, AUDI_OPER, AUDI_USUARIO) VALUES (1001, ?, 'U', ?)",
                   {consec, encabezado.valor("ENCO_USUARIO")});
    t.commit();
  } catch (const kv::DbError& e) {
    // A new voucher keeps the key it took for the next attempt: a sequence value is never handed out twice.
    if (!reportado && !prefijo_tomado && e.es_conflicto())
      kv::mostrar("Otro equipo está grabando un comprobante " + tipo + " del prefijo " + prefijo +
                  " en este momento; no se grabó nada. Intente de nuevo.");
    else if (!reportado)
      fdm->ManejarError(nullptr, nullptr, e);
    throw kv::Abortar();
  }
  for (auto* ds : {&encabezado, &local, &niif}) ds->confirmar_cambios();
  return consec;
}

// Removes what is stored under key 0, the key lines have before their voucher gets one. Lines go
// before headers, in one transaction; a database error is passed on to the caller.
void Tfdmcnt::borre_comprobante_inconcluso() {
  kv::Transaction t(fdm->Ketrova);
  kv::ejecutar(t, "DELETE FROM COMPROBANTE_DETALLE WHERE ENCO_CONSEC = 0");
  kv::ejecutar(t, "DELETE FROM COMPROBANTE_DETALLE_NIIF WHERE ENCO_CONSEC = 0");
  kv::ejecutar(t, "DELETE FROM COMPROBANTE_ENCABEZADO WHERE ENCO_CONSEC = 0");
  t.commit();
}

// Deletes a voucher with its lines in both books. The permission, the voucher's origin and the
// user's confirmation are checked in that order before a transaction is opened. Failures come back
// as a result, not as kv::Abortar.
kv::ResultadoBorrado Tfdmcnt::borre_comprobante(int consec, int tiporef, const QString& tipo, const QString& prefijo,
                                                const QString& numero, bool sello, const QString& pregunta) {
  if (!fdm->valide_acceso("CONTABILIDAD", 32)) {
    kv::mostrar(kSinAcceso);
    return kv::ResultadoBorrado::SinAcceso;
  }
  // A voucher with a reference type comes from another document, so the user is sent to that
  // document's own option; deleting it here would leave the document without its voucher.
  if (tiporef != 0) {
    const QString nombre = texto_dmcnt(uno("SELECT TIDO_NOMLARGO FROM TIPO_DOCUMENTO WHERE TIDO_COD = ?", {tiporef}));
    kv::mostrar("Debe utilizar la opcion " + nombre + " para borrar el comprobante");
    return kv::ResultadoBorrado::NoBorrado;
  }
  const QString texto = (pregunta.isEmpty() ? QString("Desea borrar definitivamente el comprobante ") : pregunta) +
                        tipo.trimmed() + " " + prefijo.trimmed() + " " + numero.trimmed() + "?";
  if (!kv::dialogos().pregunta(nullptr, kv::nombre_programa(), texto)) return kv::ResultadoBorrado::NoBorrado;
  try {
    kv::Transaction t(fdm->Ketrova);
    kv::ejecutar(t, "DELETE FROM COMPROBANTE_DETALLE WHERE ENCO_CONSEC = ?", {consec});
    kv::ejecutar(t, "DELETE FROM COMPROBANTE_DETALLE_NIIF WHERE ENCO_CONSEC = ?", {consec});
    // Puts the current user on the header just before the deletion, so the row disappears carrying
    // the name of who deleted it.
    if (sello)
      kv::ejecutar(t, "UPDATE COMPROBANTE_ENCABEZADO SET ENCO_USUARIO = ? WHERE ENCO_CONSEC = ?",
                   {fdm->usuario, consec});
    kv::ejecutar(t, "DELETE FROM COMPROBANTE_ENCABEZADO WHERE ENCO_CONSEC = ?", {consec});
    t.commit();
  } catch (const kv::DbError& e) {
    fdm->ManejarError(nullptr, nullptr, e);
    return kv::ResultadoBorrado::NoBorrado;
  }
  return kv::ResultadoBorrado::Borrado;
}

// Stores projects and centres together. New and renamed projects are written first, the centres
// next, and old or deleted projects last, because a centre needs its project to exist at each
// step. Example: renaming 01 to 05 inserts 05, moves the centres from 01 to 05, and finally
// deletes 01.
void Tfdmcnt::grabe_centros(kv::ClientDataSet& proyectos, kv::ClientDataSet& centros) {
  for (auto* ds : {&proyectos, &centros})
    if (ds->editando()) ds->grabar();
  // Without changes no transaction is opened.
  if (proyectos.cambios_pendientes() == 0 && centros.cambios_pendientes() == 0) return;
  auto valor = [](kv::ClientDataSet& ds, int fila, const char* campo) {
    return ds.valor_fila(fila, ds.indice_campo(campo));
  };
  auto original = [](kv::ClientDataSet& ds, int fila, const char* campo) {
    return ds.original_fila(fila, ds.indice_campo(campo));
  };
  auto filas_con = [](kv::ClientDataSet& ds, kv::TipoActualizacion tipo) {
    std::vector<int> filas;
    for (int i = 0; i < ds.filas_guardadas(); ++i)
      if (ds.cambio_fila(i) == tipo) filas.push_back(i);
    return filas;
  };
  // A project's new code: the project is written again under it and takes its centres along, those another desk
  // added meanwhile too; the centres of the window are then found under the new code.
  QMap<QString, QString> renombrados;
  // Only projects whose code changed enter the map, old code to new; a project with a new name
  // alone is updated near the end.
  for (int f : filas_con(proyectos, kv::TipoActualizacion::Modificar)) {
    const QString antes = texto_dmcnt(original(proyectos, f, "PROY_COD")),
                  ahora = texto_dmcnt(valor(proyectos, f, "PROY_COD"));
    if (antes != ahora) renombrados.insert(antes, ahora);
  }
  // A code that was not renamed is returned as it is.
  auto proyecto_actual = [&](const QVariant& codigo) {
    return renombrados.value(texto_dmcnt(codigo), texto_dmcnt(codigo));
  };
  // A null branch counts as 0, both when comparing and when writing, so null against 0 is not a
  // change.
  auto sucursal = [](const QVariant& v) { return v.isNull() ? QVariant(0) : v; };

  // Only what the window changed is written: rows another desk stored meanwhile stay as they are.
  kv::ClientDataSet* aplicando = &proyectos;
  try {
    kv::Transaction t(fdm->Ketrova);
    for (int f : filas_con(proyectos, kv::TipoActualizacion::Insertar))
      kv::ejecutar(t, "INSERT INTO PROYECTOS (PROY_COD, PROY_NOM) VALUES (?, ?)",
                   {valor(proyectos, f, "PROY_COD"), valor(proyectos, f, "PROY_NOM")});
    // A renamed project is inserted with its current name, so the new name needs no later update.
    // The centres are moved by code, not by the window's rows.
    for (int f : filas_con(proyectos, kv::TipoActualizacion::Modificar)) {
      const QString antes = texto_dmcnt(original(proyectos, f, "PROY_COD"));
      if (!renombrados.contains(antes)) continue;
      kv::ejecutar(t, "INSERT INTO PROYECTOS (PROY_COD, PROY_NOM) VALUES (?, ?)",
                   {valor(proyectos, f, "PROY_COD"), valor(proyectos, f, "PROY_NOM")});
      kv::ejecutar(t, "UPDATE CENTROS SET PROY_COD = ? WHERE PROY_COD = ?", {renombrados.value(antes), antes});
    }

    // Marks the set being written, so that an error below is reported for the right one.
    aplicando = &centros;
    // Deletions go first, which frees their codes for centres renamed or added in the same store.
    // The centres have already moved, so they are looked up under the project's new code.
    for (int f : filas_con(centros, kv::TipoActualizacion::Borrar))
      kv::ejecutar(t, "DELETE FROM CENTROS WHERE PROY_COD = ? AND CENT_COD = ?",
                   {proyecto_actual(original(centros, f, "PROY_COD")), original(centros, f, "CENT_COD")});
    for (int f : filas_con(centros, kv::TipoActualizacion::Modificar)) {
      const QString proyecto = proyecto_actual(original(centros, f, "PROY_COD"));
      QStringList columnas;
      QVariantList valores;
      // Adds a column to the update only if its trimmed text, or its being null, changed. Columns
      // another desk edited and this window did not are left alone.
      auto cambio = [&](const char* campo, const QVariant& antes, const QVariant& ahora) {
        if (texto_dmcnt(antes) == texto_dmcnt(ahora) && antes.isNull() == ahora.isNull()) return;
        columnas << QString(campo) + " = ?";
        valores << ahora;
      };
      // Compared with the project's current code, so a centre that merely followed its renamed
      // project has nothing to write here.
      cambio("PROY_COD", proyecto, valor(centros, f, "PROY_COD"));
      cambio("CENT_COD", original(centros, f, "CENT_COD"), valor(centros, f, "CENT_COD"));
      cambio("CENT_NOM", original(centros, f, "CENT_NOM"), valor(centros, f, "CENT_NOM"));
      cambio("SUCU_ID", sucursal(original(centros, f, "SUCU_ID")), sucursal(valor(centros, f, "SUCU_ID")));
      if (columnas.isEmpty()) continue;
      // The key values come after those of the SET part, in the order of the question marks. The
      // old centre code is used, since the row still has it.
      valores << proyecto << original(centros, f, "CENT_COD");
      if (kv::ejecutar(t, "UPDATE CENTROS SET " + columnas.join(", ") + " WHERE PROY_COD = ? AND CENT_COD = ?",
                       valores) == 0)
        throw kv::DbError("Record not found or changed by another user (CENTROS)");
    }
    for (int f : filas_con(centros, kv::TipoActualizacion::Insertar))
      kv::ejecutar(t, "INSERT INTO CENTROS (PROY_COD, CENT_COD, CENT_NOM, SUCU_ID) VALUES (?, ?, ?, ?)",
                   {valor(centros, f, "PROY_COD"), valor(centros, f, "CENT_COD"), valor(centros, f, "CENT_NOM"),
                    sucursal(valor(centros, f, "SUCU_ID"))});

    // The old project rows can go now that no centre of theirs is left under the old code.
    aplicando = &proyectos;
    for (int f : filas_con(proyectos, kv::TipoActualizacion::Modificar)) {
      const QString antes = texto_dmcnt(original(proyectos, f, "PROY_COD"));
      if (renombrados.contains(antes))
        kv::ejecutar(t, "DELETE FROM PROYECTOS WHERE PROY_COD = ?", {antes});
      else if (kv::ejecutar(t, "UPDATE PROYECTOS SET PROY_NOM = ? WHERE PROY_COD = ?",
                            {valor(proyectos, f, "PROY_NOM"), antes}) == 0)
        throw kv::DbError("Record not found or changed by another user (PROYECTOS)");
    }
    // A centre another desk gave the project meanwhile keeps it: the database refuses the deletion.
    for (int f : filas_con(proyectos, kv::TipoActualizacion::Borrar))
      kv::ejecutar(t, "DELETE FROM PROYECTOS WHERE PROY_COD = ?", {original(proyectos, f, "PROY_COD")});
    t.commit();
  } catch (const kv::DbError& e) {
    // Reported once nothing is held, as the apply of the set it failed on, so a repeated code reads as such.
    fdm->ManejarError(aplicando, aplicando, e);
    throw kv::Abortar();
  }
  // Reached only after the commit; on a failure both sets keep their changes.
  proyectos.confirmar_cambios();
  centros.confirmar_cambios();
}

void Tfdmcnt::grabe_normas(kv::ClientDataSet& normas, kv::ClientDataSet& items) {
  for (auto* ds : {&normas, &items})
    if (ds->editando()) ds->grabar();
  // The items are applied without their filter, and it is not put back here: a window that shows
  // the items of one standard has to filter them again.
  items.quitar_filtro();
  // Standards before their items, so the items of a new standard find it stored.
  en_una_transaccion([&](kv::Transaction& t, bool& reportado) {
    aplicar(normas, t, reportado);
    aplicar(items, t, reportado);
  });
  normas.confirmar_cambios();
  items.confirmar_cambios();
}

// Links an account to an item of a standard and returns false when the link was already there. The
// casts are needed because Firebird cannot tell the type of a bare parameter in a select list; the
// values are bound twice, once to insert and once to test.
bool Tfdmcnt::enlace_norma(const QString& cuenta, int norma, int item) {
  return kv::ejecutar(fdm->Ketrova,
                      "INSERT INTO CUENTAS_NIIF_NORMA (CUEN_COD, NNIF_ID, NNID_ITEM) SELECT CAST(? AS VARCHAR(20)), "
                      "CAST(? AS INTEGER), CAST(? AS INTEGER) FROM RDB$DATABASE "
                      "WHERE NOT EXISTS (SELECT 1 FROM CUENTAS_NIIF_NORMA WHERE CUEN_COD = ? AND NNIF_ID = ? AND "
                      "NNID_ITEM = ?)",
                      {cuenta, norma, item, cuenta, norma, item}) > 0;
}

std::vector<int> Tfdmcnt::comprobantes_rango(const kv::RangoAprobacion& r) {
  // Completes a range with one end missing: "100" and "" become 100 to 100. With both ends empty
  // it stays empty, and the condition is left out.
  auto uno = [](QString desde, QString hasta) {
    desde = desde.trimmed();
    hasta = hasta.trimmed();
    if (desde.isEmpty()) desde = hasta;
    if (hasta.isEmpty()) hasta = desde;
    return std::pair{desde, hasta};
  };
  QString sql = QStringLiteral(
      "SELECT ENCO_CONSEC FROM COMPROBANTE_ENCABEZADO CE WHERE TICO_COD = ? AND ENCO_FECHA >= ? AND ENCO_FECHA <= ?");
  QVariantList p{r.tipo.trimmed(), r.fecha_desde.trimmed(), r.fecha_hasta.trimmed()};
  // "..." and an empty prefix both mean every prefix.
  if (r.prefijo.trimmed() != "..." && !r.prefijo.trimmed().isEmpty()) {
    sql += " AND PRCO_PREF = ?";
    p << r.prefijo.trimmed();
  }
  const auto [num_desde, num_hasta] = uno(r.numero_desde, r.numero_hasta);
  if (!num_desde.isEmpty()) {
    sql += " AND ENCO_NUMERO >= ? AND ENCO_NUMERO <= ?";
    p << num_desde << num_hasta;
  }
  const auto [nit_desde, nit_hasta] = uno(r.nit_desde, r.nit_hasta);
  // One line in the range, in either book, is enough to include the voucher. The range is bound
  // twice, once per book.
  if (!nit_desde.isEmpty()) {
    sql +=
        " AND (EXISTS (SELECT 1 FROM COMPROBANTE_DETALLE D WHERE D.ENCO_CONSEC = CE.ENCO_CONSEC AND "
        "D.TERC_NIT >= ? AND D.TERC_NIT <= ?) OR EXISTS (SELECT 1 FROM COMPROBANTE_DETALLE_NIIF D WHERE "
        "D.ENCO_CONSEC = CE.ENCO_CONSEC AND D.TERC_NIT >= ? AND D.TERC_NIT <= ?))";
    p << nit_desde << nit_hasta << nit_desde << nit_hasta;
  }
  std::vector<int> ids;
  for (const auto& f : kv::filas(fdm->Ketrova, sql, p)) ids.push_back(f[0].toInt());
  return ids;
}

// Approves the given vouchers in batches of 500 and returns how many were really changed. 1200
// keys make three transactions of 500, 500 and 200. Vouchers held by another desk are set aside
// and tried again at the end.
int Tfdmcnt::apruebe_comprobantes(const std::vector<int>& ids, const std::function<void(int)>& avance) {
  // Work is committed in batches, so what was approved before a failure stays approved. A voucher another desk
  // holds makes this statement wait for it (for the turn at most) and then fail as a conflict: it is tried again in
  // a fresh transaction, where it is found already reviewed (or is approved then), while the 30 s last.
  constexpr size_t kLote = 500;
  constexpr std::chrono::seconds kTurno{10};
  // The condition on 'N' makes a repeated approval harmless: a voucher already approved is not
  // touched and not counted.
  const QString sql = QStringLiteral(
      "UPDATE COMPROBANTE_ENCABEZADO SET ENCO_OK = 'S' WHERE ENCO_OK = 'N' AND "
      "ENCO_CONSEC = ?");
  int cambiados = 0;
  std::vector<int> pendientes;
  for (size_t inicio = 0; inicio < ids.size(); inicio += kLote) {
    kv::Transaction t(fdm->Ketrova, false, kTurno);
    // Prepared once per batch, then run with a new key each time.
    kv::Statement st(t, sql);
    const size_t fin = std::min(ids.size(), inicio + kLote);
    for (size_t i = inicio; i < fin; ++i) {
      try {
        st.bind(0, ids[i]);
        st.ejecutar();
        cambiados += int(st.filas_afectadas());
      } catch (const kv::DbError& e) {
        // An error other than a conflict ends the whole call. The batch in progress is not
        // committed, while the earlier ones stay.
        if (!e.es_conflicto()) throw;
        pendientes.push_back(ids[i]);
      }
      // Reports the position in the list, counted from 1, also for a voucher that was set aside.
      if (avance) avance(int(i) + 1);
    }
    t.commit();
  }
  // One deadline for all the vouchers set aside, not one for each.
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (auto id = pendientes.rbegin(); id != pendientes.rend(); ++id)
    kv::en_su_turno(limite, [&] {
      const auto resta =
          std::chrono::duration_cast<std::chrono::milliseconds>(limite - std::chrono::steady_clock::now());
      // A statement may wait as long as is left of the 30 s, plus a margin. The lower bound of 0
      // matters once the deadline has passed, when the difference is negative.
      kv::Transaction t(fdm->Ketrova, false, std::max(resta, std::chrono::milliseconds(0)) + kv::kHolguraEspera);
      const int n = int(kv::ejecutar(t, sql, {*id}));
      t.commit();
      // Added after the commit, so an attempt that fails and is repeated is not counted twice.
      cambiados += n;
    });
  return cambiados;
}

// --- fixed assets --------------------------------------------------------------------------------------------

namespace {

// A refusal told once nothing is held: the caller's window keeps what the user typed.
[[noreturn]] void rechace(const QString& mensaje) {
  kv::mostrar(mensaje);
  throw kv::Abortar();
}

// Returns positions among the stored rows, deleted ones included, without moving the set's cursor.
std::vector<int> filas_con(kv::ClientDataSet& ds, kv::TipoActualizacion tipo) {
  std::vector<int> filas;
  for (int i = 0; i < ds.filas_guardadas(); ++i)
    if (ds.cambio_fila(i) == tipo) filas.push_back(i);
  return filas;
}

QVariant valor_en(kv::ClientDataSet& ds, int fila, const char* campo) {
  return ds.valor_fila(fila, ds.indice_campo(campo));
}

// The value as it was read, before the user's edits: the one the database still has, and so the
// one to look a row up by.
QVariant original_en(kv::ClientDataSet& ds, int fila, const char* campo) {
  return ds.original_fila(fila, ds.indice_campo(campo));
}

// An account column of the asset and the book it belongs to, which decides the check it gets.
struct CuentaActivo {
  const char* campo;
  bool niif;
};
// grabe_activo checks the accounts listed here; a new account column has to be added to be
// checked.
constexpr CuentaActivo kCuentasActivo[] = {
    {"ACFJ_CTACONTA", false}, {"ACFJ_CTAIVA", false},    {"ACFJ_CTADEPD", false}, {"ACFJ_CTADEPC", false},
    {"ACFJ_CTANIIF", true},   {"ACFJ_CTAIVANIIF", true}, {"ACFJ_CTANIIFD", true}, {"ACFJ_CTANIIFC", true},
    {"ACFJ_CTADETERD", true}, {"ACFJ_CTADETERC", true},
};

}  // namespace

kv::Decimal Tfdmcnt::valor_activo(const QString& codigo, const QString& fecha, bool niif) {
  const QVariant v = uno(QString("SELECT VALOR FROM %1(?, ?, 'S')").arg(niif ? "ACTIVO_VALOR_NIIF" : "ACTIVO_VALOR"),
                         {codigo.trimmed(), fecha});
  return kv::decimal_de(v);
}

// Checks and stores the pending assets. The checks can show messages, ask a question or open a
// window, so they run before the transaction starts.
void Tfdmcnt::grabe_activo(kv::ClientDataSet& activo) {
  if (activo.editando()) activo.grabar();
  if (activo.cambios_pendientes() == 0) return;
  // Each account typed or changed passes the check of its book (a missing one may be created there).
  for (int f = 0; f < activo.filas_guardadas(); ++f) {
    const auto cambio = activo.cambio_fila(f);
    if (!cambio || *cambio == kv::TipoActualizacion::Borrar) continue;
    if (texto_dmcnt(valor_en(activo, f, "ACFJ_COD")).isEmpty()) rechace("Debe indicar el código del activo.");
    if (texto_dmcnt(valor_en(activo, f, "ACFJ_DESC")).isEmpty()) rechace("Debe indicar la descripción del activo.");
    for (const auto& c : kCuentasActivo) {
      const QString cuenta = texto_dmcnt(valor_en(activo, f, c.campo));
      if (cuenta.isEmpty()) continue;
      // An account that was not changed is not checked again, so one that would no longer pass
      // does not block an unrelated edit.
      if (*cambio == kv::TipoActualizacion::Modificar && cuenta == texto_dmcnt(original_en(activo, f, c.campo)))
        continue;
      // The check has already told the user why, so the store just stops.
      if (!(c.niif ? valide_cuenta_niif(cuenta) : valide_cuenta(cuenta))) throw kv::Abortar();
    }
  }
  en_una_transaccion([&](kv::Transaction& t, bool& reportado) { aplicar(activo, t, reportado); });
  activo.confirmar_cambios();
}

// Deletes an asset that has no history and returns true only once the deletion is committed. With
// revisions, depreciation or vouchers it gives the reason and returns false.
bool Tfdmcnt::borre_activo(const QString& codigo_) {
  const QString codigo = codigo_.trimmed();
  if (codigo.isEmpty()) return false;
  QString motivo;
  try {
    kv::Transaction t(fdm->Ketrova);
    auto hay = [&](const QString& sql) { return !kv::valor_unico(t, sql, {codigo}).isNull(); };
    // The first reason found is the one told. Voucher lines keep the asset in ARTI_COD, so the
    // account type 'A' is needed to tell them from lines where that column holds something else.
    if (hay("SELECT FIRST 1 1 FROM ACTIVOS_FIJOS_VALOR WHERE ACFJ_COD = ?"))
      motivo = "tiene revisiones de valor";
    else if (hay("SELECT FIRST 1 1 FROM DEPRECIACION_DETALLE WHERE ACFJ_COD = ?") ||
             hay("SELECT FIRST 1 1 FROM DEPRECIACION_UNIDADES WHERE ACFJ_COD = ?"))
      motivo = "tiene depreciaciones";
    else if (hay("SELECT FIRST 1 1 FROM COMPROBANTE_DETALLE D JOIN CUENTAS C ON C.CUEN_COD = D.CUEN_COD "
                 "WHERE D.ARTI_COD = ? AND C.CUEN_TIPO = 'A'") ||
             hay("SELECT FIRST 1 1 FROM COMPROBANTE_DETALLE_NIIF D JOIN CUENTAS_NIIF C ON C.CUEN_COD = D.CUEN_COD "
                 "WHERE D.ARTI_COD = ? AND C.CUEN_TIPO = 'A'"))
      motivo = "tiene comprobantes contables";
    if (motivo.isEmpty()) {
      // Centres and documents of the asset go before the asset itself, in the same transaction as
      // the checks.
      kv::ejecutar(t, "DELETE FROM ACTIVOS_CENTROS WHERE ACFJ_COD = ?", {codigo});
      kv::ejecutar(t, "DELETE FROM ACTIVOS_DOCUMENTOS WHERE ACFJ_COD = ?", {codigo});
      kv::ejecutar(t, "DELETE FROM ACTIVOS_FIJOS WHERE ACFJ_COD = ?", {codigo});
      t.commit();
      return true;
    }
  } catch (const kv::DbError& e) {
    fdm->ManejarError(nullptr, nullptr, e);
    return false;
  }
  // Shown after the transaction has gone out of scope, so nothing is held while the message is
  // open.
  kv::mostrar("El activo " + codigo + " " + motivo + " y no puede ser eliminado.");
  return false;
}

// Stores groups and subgroups in an order that keeps each subgroup's group present: subgroups are
// deleted first, groups are added and changed, subgroups are changed and added, and deleted groups
// go last.
void Tfdmcnt::grabe_grupos(kv::ClientDataSet& grupos, kv::ClientDataSet& subgrupos) {
  for (auto* ds : {&grupos, &subgrupos})
    if (ds->editando()) ds->grabar();
  if (grupos.cambios_pendientes() == 0 && subgrupos.cambios_pendientes() == 0) return;
  // A group's new code: the database moves its stored subgroups and assets along.
  QMap<QString, QString> renombrados;
  // Old code to new code, for groups whose code changed.
  for (int f : filas_con(grupos, kv::TipoActualizacion::Modificar)) {
    const QString antes = texto_dmcnt(original_en(grupos, f, "ACGR_ID")),
                  ahora = texto_dmcnt(valor_en(grupos, f, "ACGR_ID"));
    if (antes != ahora) renombrados.insert(antes, ahora);
  }
  auto grupo_actual = [&](const QVariant& g) { return renombrados.value(texto_dmcnt(g), texto_dmcnt(g)); };
  kv::ClientDataSet* aplicando = &subgrupos;
  try {
    kv::Transaction t(fdm->Ketrova);
    // No group has been renamed yet at this point, so the original codes still find the rows.
    for (int f : filas_con(subgrupos, kv::TipoActualizacion::Borrar))
      kv::ejecutar(t, "DELETE FROM ACTIVOS_SUBGRUPO WHERE ACGR_ID = ? AND ACSG_ID = ?",
                   {texto_dmcnt(original_en(subgrupos, f, "ACGR_ID")), original_en(subgrupos, f, "ACSG_ID")});
    aplicando = &grupos;
    const char* columnas[] = {"ACGR_ID", "ACGR_NOM", "ACGR_MESDEP", "ACGR_DEP", "ACGR_MESDEPN", "ACGR_TIPODEP"};
    // Gives the values in the order of 'columnas', which the insert and the update below both
    // follow; a column added to one must be added to all three.
    auto valores = [&](int f) {
      QVariantList v;
      for (const char* c : columnas) v << valor_en(grupos, f, c);
      return v;
    };
    for (int f : filas_con(grupos, kv::TipoActualizacion::Insertar))
      kv::ejecutar(t,
                   "INSERT INTO ACTIVOS_GRUPOS (ACGR_ID, ACGR_NOM, ACGR_MESDEP, ACGR_DEP, ACGR_MESDEPN, ACGR_TIPODEP) "
                   "VALUES (?, ?, ?, ?, ?, ?)",
                   valores(f));
    for (int f : filas_con(grupos, kv::TipoActualizacion::Modificar)) {
      QVariantList v = valores(f);
      // The old code goes last, for the WHERE; the new one is the first value.
      v << original_en(grupos, f, "ACGR_ID");
      if (kv::ejecutar(t,
                       "UPDATE ACTIVOS_GRUPOS SET ACGR_ID = ?, ACGR_NOM = ?, ACGR_MESDEP = ?, ACGR_DEP = ?, "
                       "ACGR_MESDEPN = ?, ACGR_TIPODEP = ? WHERE ACGR_ID = ?",
                       v) == 0)
        throw kv::DbError("Record not found or changed by another user (ACTIVOS_GRUPOS)");
    }
    aplicando = &subgrupos;
    // The group's rename has already moved its subgroups, so a subgroup read as 10-1 is looked up
    // as 20-1 after group 10 became 20.
    for (int f : filas_con(subgrupos, kv::TipoActualizacion::Modificar)) {
      if (kv::ejecutar(t,
                       "UPDATE ACTIVOS_SUBGRUPO SET ACGR_ID = ?, ACSG_ID = ?, ACSG_NOMBRE = ? "
                       "WHERE ACGR_ID = ? AND ACSG_ID = ?",
                       {valor_en(subgrupos, f, "ACGR_ID"), valor_en(subgrupos, f, "ACSG_ID"),
                        valor_en(subgrupos, f, "ACSG_NOMBRE"), grupo_actual(original_en(subgrupos, f, "ACGR_ID")),
                        original_en(subgrupos, f, "ACSG_ID")}) == 0)
        throw kv::DbError("Record not found or changed by another user (ACTIVOS_SUBGRUPO)");
    }
    for (int f : filas_con(subgrupos, kv::TipoActualizacion::Insertar))
      kv::ejecutar(t, "INSERT INTO ACTIVOS_SUBGRUPO (ACGR_ID, ACSG_ID, ACSG_NOMBRE) VALUES (?, ?, ?)",
                   {valor_en(subgrupos, f, "ACGR_ID"), valor_en(subgrupos, f, "ACSG_ID"),
                    valor_en(subgrupos, f, "ACSG_NOMBRE")});
    aplicando = &grupos;
    // A subgroup another desk added, or an asset of the group, keeps it: the database refuses the deletion.
    for (int f : filas_con(grupos, kv::TipoActualizacion::Borrar))
      kv::ejecutar(t, "DELETE FROM ACTIVOS_GRUPOS WHERE ACGR_ID = ?", {original_en(grupos, f, "ACGR_ID")});
    t.commit();
  } catch (const kv::DbError& e) {
    fdm->ManejarError(aplicando, aplicando, e);
    throw kv::Abortar();
  }
  grupos.confirmar_cambios();
  subgrupos.confirmar_cambios();
}

// Stores how an asset is shared among centres. The rows of this asset that are not deleted must
// name existing centres, have percentages above zero and add up to exactly 100.
void Tfdmcnt::grabe_centros_activo(const QString& codigo, kv::ClientDataSet& centros) {
  if (centros.editando()) centros.grabar();
  kv::Decimal total;
  int filas = 0;
  for (int f = 0; f < centros.filas_guardadas(); ++f) {
    if (centros.cambio_fila(f) == kv::TipoActualizacion::Borrar) continue;
    if (texto_dmcnt(valor_en(centros, f, "ACFJ_COD")) != codigo.trimmed()) continue;
    ++filas;
    const QString proyecto = texto_dmcnt(valor_en(centros, f, "ACCE_PROY")),
                  centro = texto_dmcnt(valor_en(centros, f, "ACCE_CENTRO"));
    if (!valide_centro(proyecto, centro)) throw kv::Abortar();
    const QVariant porc = valor_en(centros, f, "ACCE_PORC");
    const kv::Decimal p = kv::decimal_de(porc);
    if (p <= kv::Decimal())
      rechace("El porcentaje del centro " + proyecto + "-" + centro + " debe ser mayor que cero.");
    total = total + p;
  }
  // An asset with no centres passes. 60 and 40 pass; three times 33.33 add up to 99.99 and are
  // refused.
  if (filas > 0 && total != kv::Decimal(100))
    rechace("Los porcentajes de los centros suman " + total.toString() + "; deben sumar 100.");
  // Tested after the checks, so a wrong distribution is told even when nothing was changed.
  if (centros.cambios_pendientes() == 0) return;
  en_una_transaccion([&](kv::Transaction& t, bool& reportado) { aplicar(centros, t, reportado); });
  centros.confirmar_cambios();
}

// Adds a PDF to an asset and returns its item number. Missing data and files of another type are
// refused before the database is touched.
int Tfdmcnt::agregue_documento_activo(const QString& codigo_, const QString& nombre, const QByteArray& pdf) {
  const QString codigo = codigo_.trimmed();
  if (codigo.isEmpty()) rechace("No se indicó el activo del documento.");
  if (nombre.trimmed().isEmpty()) rechace("Debe indicar el título del documento.");
  if (pdf.isEmpty()) rechace("Debe elegir el archivo PDF del documento.");
  // A PDF file starts with this mark, so the content is tested and not the file's extension.
  if (!pdf.startsWith("%PDF-")) rechace("El archivo elegido no es un documento PDF.");
  // The item is the asset's highest + 1, read under the asset's lock: a desk adding a document to the same asset
  // meanwhile is waited for, and this one takes the item after its. An item a desk wrote without the lock makes
  // the work start again (an attempt per desk).
  try {
    // clave_repetida makes a repeated key a reason to start the work again, and the item is then
    // read anew.
    return kv::UnidadTrabajo(fdm->Ketrova, {.intentos = kv::kIntentosEquipos, .clave_repetida = true})
        .ejecutar([&](kv::UnidadTrabajo& u) {
          kv::Transaction& t = u.t();
          if (u.bloquee_en_su_turno("SELECT ACFJ_COD FROM ACTIVOS_FIJOS WHERE ACFJ_COD = ? WITH LOCK", {codigo})
                  .empty()) {
            // The transaction is ended before the message, so no lock is held while it is open.
            t.rollback();
            rechace("No se encontró el activo " + codigo);
          }
          // COALESCE gives the first document item 1. With items 1, 2 and 3 the next one is 4.
          const int item =
              kv::valor_unico(t, "SELECT COALESCE(MAX(ACDO_ITEM), 0) + 1 FROM ACTIVOS_DOCUMENTOS WHERE ACFJ_COD = ?",
                              {codigo})
                  .toInt();
          kv::ejecutar(t,
                       "INSERT INTO ACTIVOS_DOCUMENTOS (ACFJ_COD, ACDO_ITEM, ACDO_NOMBRE, ACDO_ARCHIVO) "
                       "VALUES (?, ?, ?, ?)",
                       {codigo, item, nombre.trimmed(), pdf});
          return item;
        });
  } catch (const kv::DbError& e) {
    fdm->ManejarError(nullptr, nullptr, e);
    throw kv::Abortar();
  }
}

// Items are not renumbered. Since a new one takes the highest plus 1, deleting the last item lets
// its number be used again.
void Tfdmcnt::borre_documento_activo(const QString& codigo, int item) {
  en_una_transaccion([&](kv::Transaction& t, bool&) {
    kv::ejecutar(t, "DELETE FROM ACTIVOS_DOCUMENTOS WHERE ACFJ_COD = ? AND ACDO_ITEM = ?", {codigo.trimmed(), item});
  });
}

// --- depreciation runs, retirements and value revisions ------------------------------------------------------

namespace {

// Takes the voucher number of an asset row in the storing transaction `t`, as the voucher store does: the prefix
// row is locked (two desks storing under one prefix wait on it), a number another voucher holds moves to the
// first free one on an automatic prefix and is refused on a typed one, and the prefix's counter moves past the
// number taken. `propio` is the voucher the row already has (its own number is not taken by another).
QString tome_numero_activo(kv::Transaction& t, const QString& tipo, const QString& prefijo, QString numero,
                           int propio = 0) {
  // Setting the counter to itself locks the row without changing it. The reads below come after
  // it, so they see what the previous holder committed.
  kv::en_su_turno(std::chrono::steady_clock::now() + kEsperaPrefijo, [&] {
    kv::ejecutar(t, "UPDATE PREFIJOS_CONTA SET PREF_NUMERO = PREF_NUMERO WHERE TICO_COD = ? AND PRCO_PREF = ?",
                 {tipo, prefijo});
  });
  const auto f = kv::filas(t, "SELECT PRCO_AUTO, PREF_NUMERO FROM PREFIJOS_CONTA WHERE TICO_COD = ? AND PRCO_PREF = ?",
                           {tipo, prefijo});
  if (f.empty()) {
    // Rolled back before the message: other desks may be waiting for the rows this transaction
    // holds.
    t.rollback();
    rechace("No existe el prefijo " + prefijo + " del tipo de comprobante " + tipo + ".");
  }
  const bool automatico = texto_dmcnt(f.front()[0]) == "S";
  const QString contador = texto_dmcnt(f.front()[1]);
  numero = kv::complete_numero(numero);
  // With 'propio' at its default of 0 no real voucher is excluded; a revision that already has a
  // voucher passes its key and may keep its number.
  auto ocupado = [&](const QString& n) {
    return !kv::valor_unico(t,
                            "SELECT FIRST 1 1 FROM COMPROBANTE_ENCABEZADO WHERE TICO_COD = ? AND PRCO_PREF = ? "
                            "AND ENCO_NUMERO = ? AND ENCO_CONSEC <> ?",
                            {tipo, prefijo, n, propio})
                .isNull();
  };
  // As in grabe_comprobante: an automatic prefix moves to the next free number, any other one
  // refuses.
  if (ocupado(numero)) {
    if (!automatico) {
      t.rollback();
      rechace("Comprobante " + numero + " previamente registrado.");
    }
    while (ocupado(numero)) numero = kv::complete_numero(QString::number(numero.toLongLong() + 1));
  }
  // Numbers of equal width are compared as text, others by value. The counter moves only if the
  // number taken reaches it: with the counter at 000015, taking 000015 moves it on, while taking
  // 000010 leaves it.
  if (numero.size() == contador.size() ? numero >= contador : numero.toLongLong() >= contador.toLongLong())
    kv::ejecutar(t, "UPDATE PREFIJOS_CONTA SET PREF_NUMERO = SIGUIENTE_NUMERO(?) WHERE TICO_COD = ? AND PRCO_PREF = ?",
                 {numero, tipo, prefijo});
  return numero;
}

// Locks the month's row in the storing transaction `t`: runs of one month are stored one at a time whatever their
// prefix, so the month check of the later one sees the earlier run. A desk that finds the row locked waits for the
// other's commit and takes it then.
void tome_mes(kv::Transaction& t, const QString& mes) {
  kv::en_su_turno(
      std::chrono::steady_clock::now() + kEsperaPrefijo,
      [&] {
        // Creates the month's row the first time and rewrites it later; either way the transaction
        // holds the row until it ends.
        kv::ejecutar(t, "UPDATE OR INSERT INTO DEPRECIACION_MES (DEPM_MES) VALUES (?) MATCHING (DEPM_MES)", {mes});
      },
      true);
}

// Expects trimmed texts, since blanks alone would pass. Throws kv::Abortar after telling the user.
void revise_referencia(const QString& tipo, const QString& prefijo, const QString& numero) {
  if (tipo.isEmpty() || prefijo.isEmpty() || numero.isEmpty())
    rechace("Debe indicar el tipo, el prefijo y el número del comprobante.");
}

}  // namespace

// Stores a depreciation run with its produced units and has the database post it. Number, run,
// units and voucher share one transaction, so a failed posting leaves no run behind.
int Tfdmcnt::grabe_depreciacion(kv::Depreciacion& d) {
  d.tipo = d.tipo.trimmed();
  d.prefijo = d.prefijo.trimmed();
  d.numero = d.numero.trimmed();
  revise_referencia(d.tipo, d.prefijo, d.numero);
  const QString fecha = d.fecha.trimmed();
  // The date is YYYYMMDD text; the month lock below takes its first six characters, so "20240331"
  // locks "202403".
  if (fecha.size() != 8 || fecha.toInt() <= 0) rechace("Debe indicar la fecha de la depreciación.");
  for (const auto& u : d.unidades)
    if (u.unidades <= 0) rechace("Debe indicar el número de unidades/horas producidas.");
  int id = 0;
  QString numero;
  en_una_transaccion([&](kv::Transaction& t, bool&) {
    // The prefix is locked before the month, so two runs of one prefix and month ask for their
    // locks in the same order.
    numero = tome_numero_activo(t, d.tipo, d.prefijo, d.numero);
    // A run that names no books is not held to the one-at-a-time rule of its month, and its
    // DEPR_NIIF is stored as NULL.
    if (!d.libros.isEmpty()) tome_mes(t, fecha.left(6));
    id = kv::valor_unico(t, "SELECT ID FROM CAMBIE_ID_DEPRECIA").toInt();
    kv::ejecutar(t,
                 "INSERT INTO DEPRECIACION (DEPR_ID, DEPR_FECHA, TICO_COD, PRCO_PREF, ENCO_NUMERO, DEPR_CONC, "
                 "DEPR_REFER, DEPR_NIIF) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                 {id, fecha, d.tipo, d.prefijo, numero, o_nulo(d.concepto), o_nulo(d.referencia),
                  d.libros.isEmpty() ? QVariant() : QVariant(d.libros)});
    int item = 0;
    for (const auto& u : d.unidades)
      kv::ejecutar(t,
                   "INSERT INTO DEPRECIACION_UNIDADES (DEPR_ID, DEPU_ITEM, ACFJ_COD, DEPU_UNIDADES) "
                   "VALUES (?, ?, ?, ?)",
                   {id, ++item, u.activo.trimmed(), u.unidades});
    // The procedure receives only the run's id, so the run and its units must already be written.
    kv::ejecutar(t, "EXECUTE PROCEDURE DEPRECIACION_CONTABILICE(?, ?)", {id, fdm->usuario});
  });
  // The caller gets the number finally taken only after a successful store; until then 'd' keeps
  // the one typed.
  d.numero = numero;
  return id;
}

// Stores value revisions of assets and posts them. A first pass checks the rows and notes the
// vouchers of deleted revisions; then, in one transaction, numbers are taken, those vouchers are
// deleted, the rows are applied and each stored revision is posted.
void Tfdmcnt::grabe_valores_activo(kv::ClientDataSet& valores) {
  if (valores.editando()) valores.grabar();
  if (valores.cambios_pendientes() == 0) return;
  struct Revision {
    QString codigo, fecha;
  };
  std::vector<Revision> contabilizar;
  std::vector<int> vouchers_borrados;
  auto valor = [&](int f, const char* campo) { return valores.valor_fila(f, valores.indice_campo(campo)); };
  for (int f = 0; f < valores.filas_guardadas(); ++f) {
    const auto cambio = valores.cambio_fila(f);
    if (!cambio) continue;
    if (*cambio == kv::TipoActualizacion::Borrar) {
      // Read from the original values, which hold the voucher key the revision was loaded with.
      const QVariant id = valores.original_fila(f, valores.indice_campo("ACFV_IDCOMP"));
      if (!id.isNull()) vouchers_borrados.push_back(id.toInt());
      continue;
    }
    // A revision without difference makes no voucher and needs no reference.
    if (kv::decimal_de(valor(f, "ACFV_DIFER")) != kv::Decimal())
      revise_referencia(texto_dmcnt(valor(f, "TICO_COD")), texto_dmcnt(valor(f, "PRCO_PREF")),
                        texto_dmcnt(valor(f, "ENCO_NUMERO")));
  }
  en_una_transaccion([&](kv::Transaction& t, bool& reportado) {
    for (int f = 0; f < valores.filas_guardadas(); ++f) {
      const auto cambio = valores.cambio_fila(f);
      if (!cambio || *cambio == kv::TipoActualizacion::Borrar) continue;
      const QString codigo = texto_dmcnt(valor(f, "ACFJ_COD")), fecha = texto_dmcnt(valor(f, "ACFV_FECHA"));
      // Noted before the test of the difference: a revision without one takes no number but still
      // goes through the posting procedure.
      contabilizar.push_back({codigo, fecha});
      if (kv::decimal_de(valor(f, "ACFV_DIFER")) == kv::Decimal()) continue;
      // The voucher the stored revision already has; a new revision finds none, which becomes 0.
      const int propio = kv::valor_unico(t,
                                         "SELECT ACFV_IDCOMP FROM ACTIVOS_FIJOS_VALOR WHERE ACFJ_COD = ? AND "
                                         "ACFV_FECHA = ?",
                                         {codigo, fecha})
                             .toInt();
      const QString numero =
          tome_numero_activo(t, texto_dmcnt(valor(f, "TICO_COD")), texto_dmcnt(valor(f, "PRCO_PREF")),
                             texto_dmcnt(valor(f, "ENCO_NUMERO")), propio);
      // Put into the row before the apply, so the revision is stored with the number really taken.
      if (numero != texto_dmcnt(valor(f, "ENCO_NUMERO"))) valores.set_valor_fila(f, "ENCO_NUMERO", numero);
    }
    for (int id : vouchers_borrados) kv::ejecutar(t, "DELETE FROM COMPROBANTE_ENCABEZADO WHERE ENCO_CONSEC = ?", {id});
    aplicar(valores, t, reportado);
    // The procedure is given the asset and the date only, so the rows must be applied first.
    for (const Revision& r : contabilizar)
      kv::ejecutar(t, "EXECUTE PROCEDURE ACTIVO_VALOR_CONTABILICE(?, ?, ?)", {r.codigo, r.fecha, fdm->usuario});
  });
  valores.confirmar_cambios();
}

// Deletes a depreciation run and its voucher after checking permission, lock dates and the user's
// confirmation. False covers a run not found, a refusal and a failure alike.
bool Tfdmcnt::borre_depreciacion(int id) {
  if (!fdm->valide_acceso("CONTABILIDAD", 32)) {
    kv::mostrar(kSinAcceso);
    return false;
  }
  // Counts the voucher's lines in each book, since each book has its own lock date.
  const auto f = kv::filas(fdm->Ketrova,
                           "SELECT D.TICO_COD, D.PRCO_PREF, D.ENCO_NUMERO, D.DEPR_FECHA, D.ENCO_CONSEC, "
                           "(SELECT COUNT(*) FROM COMPROBANTE_DETALLE L WHERE L.ENCO_CONSEC = D.ENCO_CONSEC), "
                           "(SELECT COUNT(*) FROM COMPROBANTE_DETALLE_NIIF L WHERE L.ENCO_CONSEC = D.ENCO_CONSEC) "
                           "FROM DEPRECIACION D WHERE D.DEPR_ID = ?",
                           {id});
  if (f.empty()) return false;
  const QVariantList& r = f.front();
  const QString fecha = texto_dmcnt(r[3]);
  // The lock dates of the books the voucher has lines in (an administrator's own one with option 33).
  const bool admin = fdm->acceso_editacomproba(fdm->usuario, "CONTABILIDAD", 33);
  // Gives the lock date that forbids the deletion, or an empty text. Dates are YYYYMMDD, so
  // comparing text compares dates; the lock date itself is allowed: with 20240331, a run of
  // 20240330 is refused and one of 20240331 passes.
  auto bloqueada = [&](const char* propia) {
    const QString limite =
        fdm->configuracion("CONTABILIDAD", "GENERAL", admin ? "FECHA BLOQUEO ADMINISTRADOR" : propia).trimmed();
    return !limite.isEmpty() && fecha < limite ? limite : QString();
  };
  for (const auto& [lineas, propia] :
       {std::pair{r[5].toInt(), "FECHA DE BLOQUEO"}, std::pair{r[6].toInt(), "FECHA DE BLOQUEO NIIF"}}) {
    // A book without lines does not block. A run without a voucher has no lines to judge by, so
    // both dates apply to it.
    const QString limite = lineas > 0 || r[4].isNull() ? bloqueada(propia) : QString();
    if (!limite.isEmpty()) {
      kv::mostrar("La contabilidad esta bloqueada a: " + limite.left(4) + "/" + limite.mid(4, 2) + "/" +
                  limite.mid(6, 2));
      return false;
    }
  }
  if (!kv::dialogos().pregunta(nullptr, kv::nombre_programa(),
                               "Desea borrar definitivamente la depreciación " + texto_dmcnt(r[0]) + " " +
                                   texto_dmcnt(r[1]) + " " + texto_dmcnt(r[2]) + "?"))
    return false;
  try {
    en_una_transaccion([&](kv::Transaction& t, bool&) {
      // Detail and unit rows go with the row (ON DELETE CASCADE), the voucher's lines with its header.
      kv::ejecutar(t, "DELETE FROM DEPRECIACION WHERE DEPR_ID = ?", {id});
      // The run goes first and then its voucher, which gets the current user's name just before it
      // is deleted.
      if (!r[4].isNull()) {
        kv::ejecutar(t, "UPDATE COMPROBANTE_ENCABEZADO SET ENCO_USUARIO = ? WHERE ENCO_CONSEC = ?",
                     {fdm->usuario, r[4]});
        kv::ejecutar(t, "DELETE FROM COMPROBANTE_ENCABEZADO WHERE ENCO_CONSEC = ?", {r[4]});
      }
    });
  } catch (const kv::Abortar&) {
    // The error was already shown by en_una_transaccion; here the abort becomes a plain false for
    // the caller.
    return false;
  }
  return true;
}
