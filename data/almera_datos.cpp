/*
 * Reads the settings, keys and voucher lines that an upload to Almera needs, and keeps the code it
 * gives back. The reads go straight to the shared connection, while storing a code opens its own
 * transaction. Reading and storing a code share one row filter, so both address the same row. Only
 * the key lookup catches errors; elsewhere a database exception reaches the caller.
 */
#include "data/almera_datos.h"

#include "data/dataset.h"
#include "data/decimal.h"
#include "data/dm.h"
#include "data/errores.h"
#include "data/fb.h"
#include "data/secretos_conf.h"
#include "platform/secretos.h"

namespace kv {

QString direccion_almera() {
  return fdm->configuracion_o_defecto("COMPRAS", "FACTURAS", "URL WEBSERVICE ALMERA", "").trimmed();
}

QString clave_api_almera(const QString& modulo, const QString& categoria) {
  // Nothing moves here: a key still in the setting is used where it stands until an administrator's log-in moves it.
  try {
    const Secretos s = secretos();
    // The sender's own key wins over the shared one: for CAJA and EGRESOS, "API KEY CAJA/EGRESOS"
    // is tried before "API KEY".
    const QString propia = s.valor("ALMERA", "API KEY " + modulo + "/" + categoria).trimmed();
    if (!propia.isEmpty()) return propia;
    const QString comun = s.valor("ALMERA", "API KEY").trimmed();
    if (!comun.isEmpty()) return comun;
  } catch (const std::exception& e) {
    // Unreadable secrets are only logged, so the lookup still falls through to the setting below.
    anotar_error(QString::fromUtf8(e.what()));
  }
  return secreto_en_configuracion({modulo, categoria, "API KEY ALMERA"});
}

QString monto_almera(const QVariant& v) { return decimal_de(v).toString(2).replace('.', ','); }

QString resumen_comprobante_almera(int tipo, qlonglong id) {
  QString r;
  for (const QVariantList& f : filas(fdm->Ketrova,
                                     "SELECT CD.CUEN_COD, C.CUEN_NOM, CD.CODE_DEBITO, CD.CODE_CREDITO "
                                     "FROM COMPROBANTE_DETALLE CD JOIN COMPROBANTE_ENCABEZADO E ON E.ENCO_CONSEC = "
                                     "CD.ENCO_CONSEC JOIN CUENTAS C ON C.CUEN_COD = CD.CUEN_COD "
                                     "WHERE E.ENCO_TIPOREF = ? AND E.ENCO_IDREF = ? ORDER BY CD.CODE_ITEM",
                                     {tipo, id}))
    r += texto_valor(f[0]).trimmed() + "," + texto_valor(f[1]).trimmed() + "," + monto_almera(f[2]) + "," +
         monto_almera(f[3]) + "; ";
  return r;
}

namespace {

// Its two placeholders take tipo and id, in that order, after any earlier in the statement.
const char* const kFilaPropiaAlmera =
    " WHERE MVPR_TIPOREF = ? AND MVPR_IDREF = ? AND MVPR_TIPOMOV = MVPR_TIPOREF AND MVPR_IDMOV = MVPR_IDREF "
    "AND MVPR_ITEMMOV = 0";

}  // namespace

std::optional<QString> codigo_almera(int tipo, qlonglong id) {
  const auto f =
      filas(fdm->Ketrova, QString("SELECT MVPR_CODEALM FROM MOVIMIENTO_PROVEEDOR") + kFilaPropiaAlmera, {tipo, id});
  if (f.empty()) return std::nullopt;
  return texto_valor(f[0][0]).trimmed();
}

bool guarde_codigo_almera(int tipo, qlonglong id, const QString& codigo, bool solo_sin_codigo) {
  if (codigo.size() > 60) return false;
  Transaction t(fdm->Ketrova);
  // The empty-code test is part of the UPDATE, leaving no gap between checking and writing; zero
  // rows changed returns false.
  const uint64_t n = ejecutar(t,
                              QString("UPDATE MOVIMIENTO_PROVEEDOR SET MVPR_CODEALM = ?") + kFilaPropiaAlmera +
                                  (solo_sin_codigo ? " AND COALESCE(MVPR_CODEALM, '') = ''" : ""),
                              {codigo, tipo, id});
  t.commit();
  return n > 0;
}

}  // namespace kv
