/*
 * Answers questions about third parties from the company database, fills withholding fields in a
 * caller's row and stores a third party with its customer and supplier rows. The single-value
 * look-ups go through small helpers that trim the NIT and convert the result. The row-filling
 * checks read one joined row by column position and write it through poner, setting the name last,
 * so an empty name tells the caller that nothing was accepted. Every query uses the connection of
 * fdm, which must exist before any of them is called.
 */
#include "data/dmter.h"

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "platform/dialogos.h"

namespace kv {

// Worked example for 890903938, from the right: 8*3 + 3*7 + 9*13 + 3*17 + 0*19 + 9*23 + 0*29 +
// 9*37 + 8*41 = 1081. 1081 mod 11 is 3, so the digit is 11 - 3 = 8.
int digito_verificacion(const QString& nit) {
  static const int pesos[] = {3, 7, 13, 17, 19, 23, 29, 37, 41, 43, 47, 53, 59, 67, 71};
  const QString n = nit.trimmed();
  if (n.isEmpty()) return 0;
  // The limit of 15 is the number of weights, so pesos[i] below stays inside the table.
  bool digitos = n.size() <= 15;
  for (QChar c : n) digitos = digitos && c >= '0' && c <= '9';
  if (!digitos) throw std::runtime_error(QString("'%1' no es un valor entero válido").arg(n).toStdString());
  int suma = 0;
  // Counts from the last digit, so the weights line up with the units whatever the length of the
  // NIT.
  for (int i = 0; i < n.size(); ++i) suma += (n.at(n.size() - 1 - i).unicode() - '0') * pesos[i];
  const int r = suma % 11;
  return r <= 1 ? r : 11 - r;
}

}  // namespace kv

namespace {

QVariant uno_dmter(const QString& sql, const QVariantList& params) {
  return kv::valor_unico(fdm->Ketrova, sql, params);
}

QString texto_dmter(const QString& sql, const QString& nit) {
  return kv::texto_valor(uno_dmter(sql, {nit.trimmed()})).trimmed();
}

kv::Decimal monto(const QString& sql, const QString& nit) { return kv::decimal_de(uno_dmter(sql, {nit.trimmed()})); }

// Writes a value into the caller's row when the caller named a field for it.
void poner(kv::ClientDataSet& ds, const QString& campo, const QVariant& valor) {
  if (campo.isEmpty()) return;
  // Edit mode is entered only when there is a field to write, so a caller that names no fields
  // keeps its row's state unchanged.
  if (!ds.editando()) ds.editar();
  ds.set_valor(campo, valor);
}

// The callers read these columns by position, r[0] the name to r[9] TERC_CLIE, with the
// collector's state at r[8]. Adding or moving a column means changing every index. The inner join
// gives no row for a third party without a CLIENTES row.
const char* const kCliente =
    "SELECT T.TERC_NOM, C.CLIE_ESTADO, C.CLIE_RTEFTE, C.VEND_COD, C.CLIE_RTCREE, C.CLIE_RTEICA, C.CLIE_RTEIVA, "
    "C.COBR_COD, (SELECT B.COBR_ESTADO FROM COBRADORES B WHERE B.COBR_COD = C.COBR_COD), T.TERC_CLIE "
    "FROM TERCEROS T JOIN CLIENTES C ON C.TERC_NIT = T.TERC_NIT WHERE T.TERC_NIT = ?";

// Only an active third party marked as supplier gives its name and percents.
const char* const kProveedor =
    "SELECT T.TERC_NOM, P.PROV_RETEFTE, P.PROV_SIMPLIFICADO, P.PROV_RTCREE, P.PROV_RTEICA, P.PROV_RTEIVA "
    "FROM TERCEROS T JOIN PROVEEDORES P ON P.TERC_NIT = T.TERC_NIT "
    "WHERE T.TERC_NIT = ? AND T.TERC_ESTADO = 'S' AND T.TERC_PROV = 'S'";

// Returned in place of a name for a refused customer, so callers can tell a refusal from a NIT not
// found, which gives an empty name.
const QString kInactivo = "**__INACTIVO__**";

}  // namespace

Tfdmter::Tfdmter(QObject* parent) : QObject(parent) { setObjectName("fdmter"); }

bool Tfdmter::existe_nit(const QString& nit) {
  // A found row gives the constant 1, so a null value can only mean that no row matched.
  return !uno_dmter("SELECT 1 FROM TERCEROS WHERE TERC_NIT = ?", {nit.trimmed()}).isNull();
}

int Tfdmter::dv_terc(const QString& nit) {
  return uno_dmter("SELECT TERC_DV FROM TERCEROS WHERE TERC_NIT = ?", {nit.trimmed()}).toInt();
}

QString Tfdmter::nom_tercero(const QString& nit) {
  return texto_dmter("SELECT TERC_NOM FROM TERCEROS WHERE TERC_NIT = ? AND TERC_ESTADO = 'S'", nit);
}

// Requires the customer mark but not an active state, so an inactive third party still gives its
// name here, unlike in nom_tercero.
QString Tfdmter::nombre_cliente(const QString& nit) {
  return texto_dmter(
      "SELECT T.TERC_NOM FROM TERCEROS T JOIN CLIENTES C ON C.TERC_NIT = T.TERC_NIT "
      "WHERE T.TERC_NIT = ? AND T.TERC_CLIE = 'S'",
      nit);
}

QString Tfdmter::nombre_proveedor(const QString& nit) {
  // Shown by every purchase view as it opens: read-only, so its commit waits for no disk.
  return kv::texto_valor(
             kv::valor_leido(fdm->Ketrova,
                             "SELECT T.TERC_NOM FROM TERCEROS T JOIN PROVEEDORES P ON P.TERC_NIT = "
                             "T.TERC_NIT WHERE T.TERC_NIT = ? AND T.TERC_ESTADO = 'S' AND T.TERC_PROV = 'S'",
                             {nit.trimmed()}))
      .trimmed();
}

// Gives the supplier mark TERC_PROV itself, not a name. The text is empty when the third party is
// inactive or has no PROVEEDORES row.
QString Tfdmter::valide_proveedor(const QString& nit) {
  return texto_dmter(
      "SELECT T.TERC_PROV FROM TERCEROS T JOIN PROVEEDORES P ON P.TERC_NIT = T.TERC_NIT "
      "WHERE T.TERC_NIT = ? AND T.TERC_ESTADO = 'S'",
      nit);
}

QString Tfdmter::valide_solocliente(const QString& nit) {
  return texto_dmter("SELECT TERC_CLIE FROM TERCEROS WHERE TERC_NIT = ?", nit);
}

QString Tfdmter::nombre_empleado(const QString& nit) {
  return texto_dmter(
      "SELECT T.TERC_NOM FROM TERCEROS T JOIN EMPLEADOS E ON E.TERC_NIT = T.TERC_NIT "
      "WHERE T.TERC_NIT = ? AND T.TERC_ESTADO = 'S' AND T.TERC_EMPL = 'S'",
      nit);
}

QString Tfdmter::nombre_vendedor(int codigo) {
  return kv::texto_valor(uno_dmter("SELECT VEND_NOMBRE FROM VENDEDORES WHERE VEND_COD = ?", {codigo})).trimmed();
}

bool Tfdmter::valide_conductor(const QString& nit) {
  return texto_dmter("SELECT TERC_CONDUCTOR FROM TERCEROS WHERE TERC_NIT = ?", nit) == "S";
}

QString Tfdmter::nombre_conductor(const QString& nit) {
  return texto_dmter("SELECT TERC_NOM FROM TERCEROS WHERE TERC_NIT = ? AND TERC_CONDUCTOR = 'S'", nit);
}

bool Tfdmter::valide_tercero(const QString& nit) {
  // The database procedure decides what counts as valid; any answer other than "S", including
  // none, is shown as a refusal.
  if (texto_dmter("SELECT OK FROM EXISTE_TERCERO(?)", nit) == "S") return true;
  kv::mostrar("Tercero " + nit + " Inactivo o no encontrado.");
  return false;
}

namespace {
// The column name is spliced into the text because a marker can stand only for a value. Pass only
// fixed column names from the code, never user input. The state is not tested, so an inactive
// supplier still gives its base amounts.
QString base_proveedor(const char* columna) {
  return QString(
             "SELECT P.%1 FROM TERCEROS T JOIN PROVEEDORES P ON P.TERC_NIT = T.TERC_NIT "
             "WHERE T.TERC_NIT = ? AND T.TERC_PROV = 'S'")
      .arg(columna);
}
QString dato_cliente(const char* columna) { return QString("SELECT %1 FROM CLIENTES WHERE TERC_NIT = ?").arg(columna); }
}  // namespace

kv::Decimal Tfdmter::base_rtfte(const QString& nit) { return monto(base_proveedor("PROV_RTFTEBASE"), nit); }
kv::Decimal Tfdmter::base_rtiva(const QString& nit) { return monto(base_proveedor("PROV_RTIVABASE"), nit); }
kv::Decimal Tfdmter::base_rtica(const QString& nit) { return monto(base_proveedor("PROV_RTICABASE"), nit); }
kv::Decimal Tfdmter::base_rtfte_cli(const QString& nit) { return monto(dato_cliente("CLIE_RTFTEBASE"), nit); }
kv::Decimal Tfdmter::base_rtiva_cli(const QString& nit) { return monto(dato_cliente("CLIE_RTIVABASE"), nit); }
kv::Decimal Tfdmter::descuento_max(const QString& nit) { return monto(dato_cliente("CLIE_DTOMAX"), nit); }
kv::Decimal Tfdmter::cupo_credito(const QString& nit) { return monto(dato_cliente("CLIE_CUPO"), nit); }

int Tfdmter::cobrador_cliente(const QString& nit) {
  return uno_dmter(dato_cliente("COBR_COD"), {nit.trimmed()}).toInt();
}

kv::Decimal Tfdmter::cartera_vencida_cliente(const QString& nit, const QDate& fecha) {
  // An empty NIT answers zero without running the query.
  if (nit.trimmed().isEmpty()) return {};
  return kv::decimal_de(uno_dmter("SELECT CAST(SUM(SALDO) AS NUMERIC(18,2)) FROM VENCIDO_CLIENTE(?, ?, 0, 'S')",
                                  {nit.trimmed(), fecha.toString("yyyy/MM/dd")}));
}

// Runs the cost procedure named by the caller, which must be a fixed name from the code because it
// becomes part of the SQL text.
kv::Decimal Tfdmter::costo(const char* procedimiento, const QString& a, const QString& b, int n, kv::Decimal m,
                           const QDate& fecha, const QString& c) {
  if (a.isEmpty() || b.isEmpty()) return {};
  return kv::decimal_de(uno_dmter(QString("SELECT COSTO FROM %1(?, ?, ?, ?, ?, ?)").arg(procedimiento),
                                  {a, b, QVariant::fromValue(m), c, fecha, n}));
}

kv::Decimal Tfdmter::precio_proveedor(const QString& a, const QString& b, int n, kv::Decimal m, const QDate& fecha,
                                      const QString& c) {
  return costo("COSTO_PROVEEDOR", a, b, n, m, fecha, c);
}

kv::Decimal Tfdmter::precio_proveedor_escala(const QString& a, const QString& b, int n, kv::Decimal m,
                                             const QDate& fecha, const QString& c) {
  return costo("COSTO_PROVEEDOR_ESCALA", a, b, n, m, fecha, c);
}

// --- checks that fill the caller's row ---------------------------------------------------------------------------

void Tfdmter::cliente(const QString& nit, bool solo_activos, kv::ClientDataSet& ds, const QString& rtefte,
                      QString& nombre, const QString& vendedor, const QString& cree, const QString& ica,
                      const QString& iva) {
  nombre.clear();
  auto f = kv::filas(fdm->Ketrova, kCliente, {nit.trimmed()});
  if (f.empty()) return;
  const QVariantList& r = f.front();
  const QString estado = kv::texto_valor(r[1]).trimmed();
  // With solo_activos only "A" passes; without it only "I" is refused. A state "B", for example,
  // passes valide_cliente but is refused by valide_cliente_fac, and so is an empty state.
  if (solo_activos ? estado != "A" : estado == "I") {
    kv::mostrar("Cliente " + nit + " inactivo o bloqueado. consulte el estado del cliente.");
    nombre = kInactivo;
    // Leaves before any poner, so a refused customer changes nothing in the caller's row.
    return;
  }
  poner(ds, rtefte, r[2]);
  poner(ds, vendedor, r[3]);
  poner(ds, cree, r[4]);
  poner(ds, ica, r[5]);
  poner(ds, iva, r[6]);
  nombre = kv::texto_valor(r[0]).trimmed();
}

void Tfdmter::valide_cliente(const QString& nit, kv::ClientDataSet& ds, const QString& rtefte, QString& nombre,
                             const QString& vendedor, const QString& cree, const QString& ica, const QString& iva) {
  cliente(nit, false, ds, rtefte, nombre, vendedor, cree, ica, iva);
}

void Tfdmter::valide_cliente_fac(const QString& nit, kv::ClientDataSet& ds, const QString& rtefte, QString& nombre,
                                 const QString& vendedor, const QString& cree, const QString& ica, const QString& iva) {
  cliente(nit, true, ds, rtefte, nombre, vendedor, cree, ica, iva);
}

// Differs from valide_retenciones in the simplified regime: it writes the regime's mark and takes
// the VAT rate from the configuration instead of the supplier's own column.
void Tfdmter::valide_proveedor_ret(const QString& nit, kv::ClientDataSet& ds, const QString& rtefte, QString& nombre,
                                   const QString& simplificado, const QString& cree, const QString& ica,
                                   const QString& iva) {
  nombre.clear();
  auto f = kv::filas(fdm->Ketrova, kProveedor, {nit.trimmed()});
  if (f.empty()) return;
  const QVariantList& r = f.front();
  poner(ds, rtefte, r[1]);
  poner(ds, simplificado, r[2]);
  poner(ds, cree, r[3]);
  poner(ds, ica, r[4]);
  if (kv::texto_valor(r[2]).trimmed() == "S") {
    const QString t =
        fdm->configuracion("COMPRAS", "FACTURAS", "PORCENTAJE DE RETENCION DE IVA PARA REGIMEN SIMPLIFICADO");
    auto d = kv::Decimal::parse(t.trimmed());
    // A configured text that is not a number, an empty one included, stops here with an exception.
    // The name has not been set yet, so it stays empty.
    if (!d) throw std::runtime_error(QString("'%1' no es un valor numérico válido").arg(t).toStdString());
    poner(ds, iva, QVariant::fromValue(*d));
  } else {
    poner(ds, iva, r[5]);
  }
  nombre = kv::texto_valor(r[0]).trimmed();
}

void Tfdmter::valide_retenciones(const QString& nit, kv::ClientDataSet& ds, const QString& rtefte, QString& nombre,
                                 const QString& ica, const QString& iva, const QString& cree) {
  nombre.clear();
  auto f = kv::filas(fdm->Ketrova, kProveedor, {nit.trimmed()});
  if (f.empty()) return;
  const QVariantList& r = f.front();
  poner(ds, rtefte, r[1]);
  poner(ds, ica, r[4]);
  // The supplier's own VAT percent is used even under the simplified regime.
  poner(ds, iva, r[5]);
  poner(ds, cree, r[3]);
  nombre = kv::texto_valor(r[0]).trimmed();
}

// The customer's state is not tested here, so an inactive customer also gives its rates and name.
void Tfdmter::valide_retenCartera(const QString& nit, kv::ClientDataSet& ds, const QString& rtefte, QString& nombre,
                                  const QString& cobrador, const QString& ica, const QString& iva,
                                  const QString& cree) {
  nombre.clear();
  auto f = kv::filas(fdm->Ketrova, kCliente, {nit.trimmed()});
  if (f.empty()) return;
  const QVariantList& r = f.front();
  poner(ds, rtefte, r[2]);
  poner(ds, ica, r[5]);
  poner(ds, iva, r[6]);
  poner(ds, cree, r[4]);
  // A collector that is missing or not active writes a null, which clears any collector left in
  // the row from an earlier customer.
  poner(ds, cobrador, kv::texto_valor(r[8]).trimmed() == "S" ? r[7] : QVariant());
  nombre = kv::texto_valor(r[0]).trimmed();
}

void Tfdmter::valide_clientCartera(const QString& nit, kv::ClientDataSet& ds, const QString& cobrador,
                                   QString& nombre) {
  nombre.clear();
  auto f = kv::filas(fdm->Ketrova, kCliente, {nit.trimmed()});
  // Having a CLIENTES row is not enough: the third party must still be marked as a customer, which
  // valide_retenCartera does not ask for.
  if (f.empty() || kv::texto_valor(f.front()[9]).trimmed() != "S") return;
  const QVariantList& r = f.front();
  poner(ds, cobrador, kv::texto_valor(r[8]).trimmed() == "S" ? r[7] : QVariant());
  nombre = kv::texto_valor(r[0]).trimmed();
}

bool Tfdmter::grabar_tercero(kv::ClientDataSet& ds) {
  // The row is posted first so that the values read below and the changes applied later include
  // the user's last edits.
  if (ds.editando()) ds.grabar();
  const QString nit = ds.texto("TERC_NIT").trimmed();
  const bool cliente = ds.texto("TERC_CLIE") == "S";
  const bool proveedor = ds.texto("TERC_PROV") == "S";
  // Read before the transaction opens, and only for suppliers, the only ones whose row needs the
  // group.
  const QString grupo =
      proveedor ? fdm->configuracion("CONTABILIDAD", "TERCEROS", "CODIGO DE GRUPO PROVEEDORES").trimmed() : QString();
  try {
    kv::Transaction t(fdm->Ketrova);
    // The TERCEROS row goes in before the CLIENTES and PROVEEDORES rows that carry its NIT. All
    // three share the transaction, so a failure in one undoes the others.
    ds.aplicar_cambios(t);
    if (cliente)
      kv::ejecutar(t,
                   "INSERT INTO CLIENTES (TERC_NIT, CLIE_COD, CLIE_ESTADO) SELECT ?, ?, 'A' FROM RDB$DATABASE "
                   "WHERE NOT EXISTS (SELECT 1 FROM CLIENTES WHERE TERC_NIT = ?)",
                   {nit, nit, nit});
    if (proveedor)
      kv::ejecutar(t,
                   "INSERT INTO PROVEEDORES (TERC_NIT, GRPR_COD, PROV_SIMPLIFICADO) SELECT ?, ?, 'N' FROM RDB$DATABASE "
                   "WHERE NOT EXISTS (SELECT 1 FROM PROVEEDORES WHERE TERC_NIT = ?)",
                   {nit, grupo.isEmpty() ? QVariant() : QVariant(grupo), nit});
    t.commit();
  } catch (const kv::DbError& e) {
    // Rolled back by now: the message is shown with no lock held.
    if (e.es_clave_repetida())
      kv::mostrar("El Nit ya está Registrado.");
    else
      fdm->ManejarError(&ds, &ds, e);
    return false;
  }
  // The pending changes are dropped from the data set only after the commit succeeded; on a
  // refusal they stay, so the user can correct the row and save again.
  ds.confirmar_cambios();
  return true;
}
