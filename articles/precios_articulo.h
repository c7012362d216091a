// The prices of an article: one row of PRECIOS_ARTICULO per price list, the article's minimum and maximum
// price and its largest discount, and what a save sends on (the other companies, the online shop's variant
// price and the mobile application's prices). The arithmetic is here as plain functions, so the window shows
// what is stored. Example: a price of 1,025 with rounding code 5 is stored as 1,000; 1,250 with code 2 as
// 1,200 (halves go to the even multiple).
#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

#include "data/decimal.h"
#include "data/dmart.h"
#include "net/cliente_https.h"

namespace kv {
class ClientDataSet;
}

namespace kv::precios {

// The price rounded by a row's code: 5 to the nearest fifty, any other k to 10^k; halves to even.
Decimal redondee(Decimal precio, int codigo);

// What the taxes of an article add to a price.
struct Impuestos {
  Decimal iva;      // TAIV_PORC
  Decimal consumo;  // ARTI_CONSUMO, an amount
  Decimal impup;    // ARTI_IMPUP, percent (counts only with isvta)
  Decimal impba;    // ARTI_IMPBA, an amount (counts only with isvta)
  bool isvta = false;
  bool consumo_en_costo = false;  // "IMPOCONSUMO COMO MAYOR VALOR DEL COSTO"
};

// A cost with VAT and the consumption tax, as the cost boxes show it.
Decimal costo_con_impuestos(Decimal costo, const Impuestos& i);
// The minimum or maximum price with every tax, to cents.
Decimal precio_con_impuestos(Decimal precio, const Impuestos& i);
// The price before taxes of a typed price with taxes.
Decimal precio_sin_impuestos(Decimal con_impuestos, const Impuestos& i);

// The percentage a typed price gives over the base (the minimum price with taxes): a margin on the price, or
// with `utilidad` a mark-up on the base (counting the consumption tax in the price when `consumo_incluido`).
// Nothing when the price or the base is zero: the percentage stays as it is.
std::optional<Decimal> porcentaje_de_precio(Decimal precio, Decimal base, Decimal consumo, bool utilidad,
                                            bool consumo_incluido);

// The article's three columns that the window edits.
using ColumnasArticulo = kv::ColumnasPrecios;

// What a save needs besides the rows.
struct Grabacion {
  kv::ClientDataSet* precios = nullptr;  // the article's price rows with their pending changes
  QString articulo;
  ColumnasArticulo actuales, iniciales;
  QList<int> listas_enviadas;                   // the lists the window shows (a branch may hide others)
  std::optional<Decimal> precio_movil_inicial;  // of the mobile application's list when the window opened
  std::function<void(const QString&)> aviso;    // the window's status panel during the replication
  kv::net::AjustesHttps ajustes;
};

// The save: the rows and the article's changed columns in one transaction (TfdmArt::grabe_precios_articulo),
// then the shop's variant price, the other companies (member P) and the mobile application. False when the
// database refused the rows (shown through the central error handler; nothing was stored, sent or replicated).
bool grabe_precios(Grabacion& g);

// The price update of the revision: each (list, new price) of the article in one transaction
// (TfdmArt::grabe_revision_precios), then in the other companies when prices are replicated.
void aplique_revision(const QString& articulo, const QList<std::pair<int, Decimal>>& nuevos,
                      const std::function<void(const QString&)>& aviso = {});

// "REPLICAR CAMBIOS EN ARTICULOS" and "REPLICAR CAMBIOS DE PRECIOS" are both "SI".
bool replica_precios();

// The mobile application's rows (PRESENTACIONES_ARTICULO), each posted to the configured address; an answer
// without "Actualizado correctamente" shows the exchange and the next row is still sent. Returns how many
// rows were accepted.
int envie_precios_movil(const QString& articulo, const kv::net::AjustesHttps& ajustes);

// The default list: the lowest code of a list marked 'S'; nothing when none is.
std::optional<int> lista_predeterminada();

inline constexpr const char* kLogMovil = "\\LOGREST.TXT";

}  // namespace kv::precios
