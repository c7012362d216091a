/*
 * Computes prices with and without taxes and passes saved prices on to the online shop, the
 * replicated companies and the mobile service. grabe_precios() stores first and gives up if that
 * fails; then it makes the three deliveries in turn, each in its own fdm->protegido() block and
 * each subject to its settings. aplique_revision() is the shorter path for a list of new prices:
 * store, then replicate. The arithmetic uses Decimal and rounds halves to the even digit, except
 * precio_sin_impuestos(), which does not round.
 */
#include "articles/precios_articulo.h"

#include <nlohmann/json.hpp>

#include "articles/tienda.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/fb.h"
#include "data/replica.h"
#include "net/registro_peticiones.h"
#include "platform/dialogos.h"

namespace kv::precios {

namespace {

// Trimmed, so that stray blanks in a setting do not spoil the comparisons with "SI" or the tests
// for empty.
QString conf(const char* modulo, const char* clave) { return fdm->configuracion(modulo, "ARTICULOS", clave).trimmed(); }

QString texto_precios_articulo(const QVariant& v) { return kv::texto_valor(v).trimmed(); }

QString directorio(const kv::net::AjustesHttps& a) {
  return a.directorio.isEmpty() ? fdm->diraplicacion() : a.directorio;
}

// The order here is a contract: grabe_precios() fills each row by walking this array, and
// paso_precios() names the insert's columns from it. ARTI_COD and LIPR_COD must stay, as MATCHING
// uses them.
const char* kColumnasReplica[] = {"LIPR_COD",  "ARTI_COD",     "PRAR_FIJO",  "PRAR_MARGEN",    "PRAR_UTIL",
                                  "PRAR_AUTO", "PRAR_CONSUMO", "PRAR_COMI",  "PRAR_COMIMONTO", "PRAR_CANTMIN",
                                  "PRAR_DTO1", "PRAR_DTO2",    "PRAR_COMIC", "PRAR_REDON",     "PRAR_ESCALAS"};

// Member P: the rows of the lists sent replace the replica's rows of those lists (a list the branch hides
// keeps the replica's row), then the article's columns.
kv::PasoReplica paso_precios(const QString& articulo, const QList<int>& listas, const std::vector<QVariantList>& filas,
                             const ColumnasArticulo& col, bool incluir_minimo) {
  // Captures by copy, because the step is run later by the replication, with a transaction of its
  // own, and must not depend on the caller's variables.
  return [=](kv::Transaction& t) {
    QString borrar = "DELETE FROM PRECIOS_ARTICULO WHERE ARTI_COD = ?";
    QVariantList p{articulo};
    // Lists 1 and 3 give "AND LIPR_COD IN (?, ?)" with the values article, 1, 3. With no lists the
    // condition is left out and all of the article's rows are deleted.
    if (!listas.isEmpty()) {
      QStringList marcas;
      for (int l : listas) {
        marcas << "?";
        p << l;
      }
      borrar += " AND LIPR_COD IN (" + marcas.join(", ") + ")";
    }
    kv::ejecutar(t, borrar, p);
    QStringList cols, marcas;
    for (const char* c : kColumnasReplica) {
      cols << c;
      marcas << "?";
    }
    // A row may still exist for a list that was not deleted above; it is then overwritten and not
    // duplicated.
    const QString sql = "UPDATE OR INSERT INTO PRECIOS_ARTICULO (" + cols.join(", ") + ") VALUES (" +
                        marcas.join(", ") + ") MATCHING (ARTI_COD, LIPR_COD)";
    for (const QVariantList& f : filas) kv::ejecutar(t, sql, f);
    // The minimum is written as it comes, null included, while a null maximum or discount leaves
    // the replica's value alone. The discount does not depend on incluir_minimo.
    if (incluir_minimo) {
      kv::ejecutar(t, "UPDATE ARTICULO SET ARTI_PRECIO = ? WHERE ARTI_COD = ?", {col.precio_minimo, articulo});
      if (!col.precio_maximo.isNull())
        kv::ejecutar(t, "UPDATE ARTICULO SET ARTI_PRMAX = ? WHERE ARTI_COD = ?", {col.precio_maximo, articulo});
    }
    if (!col.descuento_maximo.isNull())
      kv::ejecutar(t, "UPDATE ARTICULO SET ARTI_DTOMAX = ? WHERE ARTI_COD = ?", {col.descuento_maximo, articulo});
  };
}

// An empty result means that the list has no row, which callers must tell apart from a price of
// zero.
std::optional<Decimal> precio_de_lista(kv::ClientDataSet& ds, int lista) {
  for (int i = 0; i < ds.registros(); ++i)
    if (ds.valor(i, "LIPR_COD").toInt() == lista) return kv::decimal_de(ds.valor(i, "PRAR_FIJO"));
  return std::nullopt;
}

}  // namespace

// Code 5 rounds to multiples of 50 by doubling, rounding to hundreds and halving: 1234 gives 2468,
// 2500, 1250. Other codes are negated into decimal places: 2 rounds 1234 to 1200, and -2 keeps two
// decimals. Halves go to the even digit, so 1225 with code 5 gives 2450, 2400, 1200.
Decimal redondee(Decimal precio, int codigo) {
  if (codigo == 5) return (precio * Decimal(2)).redondeado(-2, Redondeo::MitadPar) / Decimal(2);
  const int lugares = std::clamp(-codigo, -14, Decimal::kPlaces);
  return precio.redondeado(lugares, Redondeo::MitadPar);
}

// The consumption tax never bears VAT. With k = 1000, iva = 19 and consumo = 50: if k already
// holds it, 950 * 1.19 + 50 = 1180.50, kept to two decimals; if not, 1000 * 1.19 + 50 = 1240,
// rounded to whole units.
Decimal costo_con_impuestos(Decimal k, const Impuestos& i) {
  if (i.consumo_en_costo)
    return ((k - i.consumo) * (Decimal(1) + i.iva / Decimal(100)) + i.consumo).redondeado(2, Redondeo::MitadPar);
  return (k * (Decimal(1) + i.iva / Decimal(100)) + i.consumo).redondeado(0, Redondeo::MitadPar);
}

// The percentage impup is added to the VAT rate and the amount impba to the result, both only when
// isvta is set. With q = 1000, iva = 19, impup = 5, impba = 10 and consumo = 50 the result is 1240
// + 10 + 50 = 1300, or 950 * 1.24 + 60 = 1238 when q includes the consumption tax.
Decimal precio_con_impuestos(Decimal q, const Impuestos& i) {
  const Decimal u = i.isvta ? i.impup : Decimal(), b = i.isvta ? i.impba : Decimal();
  const Decimal factor = Decimal(1) + (u + i.iva) / Decimal(100);
  const Decimal r = i.consumo_en_costo ? (q - i.consumo) * factor + b + i.consumo : q * factor + b + i.consumo;
  return r.redondeado(2, Redondeo::MitadPar);
}

// Takes the fixed amounts off before dividing by the rate: (1300 - 50 - 10) / 1.24 = 1000.
// consumo_en_costo is not consulted, so 1238 from the other case gives 950, the price without its
// consumption tax.
Decimal precio_sin_impuestos(Decimal t, const Impuestos& i) {
  if (!i.isvta) return (t - i.consumo) / (Decimal(1) + i.iva / Decimal(100));
  return (t - i.consumo - i.impba) / (Decimal(1) + (i.impup + i.iva) / Decimal(100));
}

// With p = 125 and s = 100 the margin is measured on p and gives 20, the utility on s and gives
// 25. c counts only for the utility: with c = 5 and consumo_incluido it is 130 / 100 - 1, or 30. A
// zero in p or s gives no value, as both serve as divisors.
std::optional<Decimal> porcentaje_de_precio(Decimal p, Decimal s, Decimal c, bool utilidad, bool consumo_incluido) {
  if (p.esCero() || s.esCero()) return std::nullopt;
  Decimal r;
  if (!utilidad)
    r = (Decimal(1) - s / p) * Decimal(100);
  else
    r = ((consumo_incluido ? p + c : p) / s - Decimal(1)) * Decimal(100);
  return r.redondeado(2, Redondeo::MitadPar);
}

bool replica_precios() {
  return conf("INVENTARIO", "REPLICAR CAMBIOS EN ARTICULOS") == "SI" &&
         conf("INVENTARIO", "REPLICAR CAMBIOS DE PRECIOS") == "SI";
}

std::optional<int> lista_predeterminada() {
  // MIN settles the case of several lists marked as default by taking the lowest code, and gives
  // null when there is none.
  const QVariant v = kv::valor_unico(fdm->Ketrova, "SELECT MIN(LIPR_COD) FROM LISTA_PRECIOS WHERE LIPR_PREDET = 'S'");
  if (v.isNull()) return std::nullopt;
  return v.toInt();
}

// The result speaks only of the local save: what happens in the deliveries below does not change
// it.
bool grabe_precios(Grabacion& g) {
  kv::ClientDataSet& ds = *g.precios;
  const ColumnasArticulo& a = g.actuales;
  if (!fdmArt->grabe_precios_articulo(g.articulo, g.precios, a, g.iniciales)) return false;

  // Online shop: the variant's price, on every save while its list has a row.
  fdm->protegido([&] {
    const QString lista = conf("INVENTARIO", "CODIGO DE LISTA DE PRECIOS PARA SHOPIFY");
    bool ok = false;
    const int l = lista.toInt(&ok);
    // An empty or non-numeric setting means that no list is sent to the shop.
    if (!ok) return;
    const auto precio = precio_de_lista(ds, l);
    if (!precio) return;
    const QVariant variante =
        kv::valor_unico(fdm->Ketrova, "SELECT ARTI_IDVARIANT FROM ARTICULO WHERE ARTI_COD = ?", {g.articulo});
    // An article without a variant id has no counterpart in the shop to update.
    if (variante.isNull()) return;
    kv::tienda::enviar_precio(g.articulo, variante, *precio, g.ajustes);
  });

  fdm->protegido([&] {
    if (!replica_precios()) return;
    std::vector<QVariantList> filas;
    for (int r = 0; r < ds.registros(); ++r) {
      QVariantList f;
      for (const char* c : kColumnasReplica) f << ds.valor(r, c);
      filas.push_back(f);
    }
    kv::OpcionesReplica o;
    o.aviso = g.aviso;
    const bool minimo = conf("INVENTARIO", "INCLUIR PRECIO MINIMO EN LA REPLICACION DEL ARTICULO") == "SI";
    kv::replique_en_companias('P', g.articulo, paso_precios(g.articulo, g.listas_enviadas, filas, a, minimo), o);
  });

  fdm->protegido([&] {
    const QString lista = conf("FACTURACION", "CODIGO LISTA PRECIOS A REPLICAR A APLICACION MOVIL");
    if (lista.isEmpty() || lista == "0" || conf("FACTURACION", "URL PRECIO ALTERNO APLICACION MOVIL").isEmpty()) return;
    const auto precio = precio_de_lista(ds, lista.toInt());
    // Nothing is sent when the price equals the one recorded in precio_movil_inicial; without a
    // recorded one the price counts as changed.
    if (!precio || (g.precio_movil_inicial && *g.precio_movil_inicial == *precio)) return;
    envie_precios_movil(g.articulo, g.ajustes);
  });
  return true;
}

// Stores before replicating, so that a revision that cannot be stored is not sent on. Neither the
// shop nor the mobile service is told here.
void aplique_revision(const QString& articulo, const QList<std::pair<int, Decimal>>& nuevos,
                      const std::function<void(const QString&)>& aviso) {
  if (nuevos.isEmpty()) return;
  fdmArt->grabe_revision_precios(articulo, nuevos);
  if (!replica_precios()) return;
  kv::OpcionesReplica o;
  o.aviso = aviso;
  kv::replique_en_companias('P', articulo, kv::paso_revision_precios(articulo, nuevos), o);
}

namespace {

// The mobile service's log entry is one line after its leading line break: the client's head, then each progress
// message, the status line and the answer (as it came) or the failure, each led by a backslash and an "n".
QString intercambio_movil(const QString& traza) {
  const qsizetype fin = traza.indexOf(QLatin1String("\r\nRequest done, StatusCode "));
  // Progress lines are split and blank ones dropped; without a status line the whole trace is
  // treated this way. "Head", "A", status and answer become one line joined by a literal backslash
  // and n.
  const QStringList lineas = (fin < 0 ? traza : traza.left(fin)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  QString texto = QStringLiteral("\r\n");
  for (qsizetype i = 0; i < lineas.size(); ++i) texto += (i == 0 ? QString() : QStringLiteral("\\n")) + lineas[i];
  if (fin < 0) return texto;
  const QString resto = traza.mid(fin + 2);
  const qsizetype salto = resto.indexOf(QLatin1String("\r\n"));
  // If nothing follows the status line salto is -1, and left() with a negative length returns the
  // whole text.
  texto += QStringLiteral("\\n") + resto.left(salto);
  if (salto >= 0) texto += QStringLiteral("\\n") + resto.mid(salto + 2);
  return texto;
}

}  // namespace

// Sends one request for each presentation of the article and returns how many were accepted; 0
// also means that no URL is set.
int envie_precios_movil(const QString& articulo, const kv::net::AjustesHttps& ajustes) {
  const QString url = conf("FACTURACION", "URL PRECIO ALTERNO APLICACION MOVIL");
  if (url.isEmpty()) return 0;
  int aceptadas = 0;
  kv::net::RegistroPeticiones log(directorio(ajustes), kLogMovil);
  // One client for every row: the connection is kept between them.
  kv::net::ClienteHttps cliente(ajustes);
  for (const QVariantList& f :
       kv::filas(fdm->Ketrova, "SELECT CODIGO, PRECIO FROM PRESENTACIONES_ARTICULO(?)", {articulo})) {
    nlohmann::ordered_json j;
    // The ordered JSON type keeps the fields in the order id, sku, price. Both id and sku carry
    // CODIGO, and the price goes as a string, not as a number.
    j["id"] = texto_precios_articulo(f.value(0)).toStdString();
    j["sku"] = texto_precios_articulo(f.value(0)).toStdString();
    j["price"] = texto_precios_articulo(f.value(1)).toStdString();
    kv::net::Peticion p;
    p.url = url;
    p.cuerpo = QByteArray::fromStdString(j.dump());
    const kv::net::Respuesta r = cliente.enviar(p);
    log.anotar(intercambio_movil(r.traza));
    // Acceptance is judged by this text in the trace and not by the status code. A refused row is
    // shown to the user and the loop goes on with the next one.
    if (r.traza.contains("Actualizado correctamente"))
      ++aceptadas;
    else
      kv::mostrar(r.traza);
  }
  return aceptadas;
}

}  // namespace kv::precios
