// The online shop's products: an article saved without a shop id is created as a product with one variant
// (the ids that come back are stored in ARTI_IDTIENDA and ARTI_IDVARIANT), one with a shop id is updated, and
// the prices window sends a variant's price. "URL WEBSERVICE SHOPIFY" is the administration API's base (host
// and path without the scheme and the shop's leading name part); "API KEY SHOPIFY" is "key:password@shop":
// the part after "@" begins the host name and the credentials before it go in the Authorization header, never
// in the address nor in the log "\Inventario\LOGRESTSHOP.TXT". The key may instead live in the installation's
// secrets ([SHOPIFY] API KEY), which wins over the setting.
// Example: key "k:p@mitienda", base "myshopify.com/admin/api/2024-01/" creates article 2001 at
// https://mitienda.myshopify.com/admin/api/2024-01/products.json with "Authorization: Basic azpw".
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

#include "data/decimal.h"
#include "data/envios_articulo.h"
#include "net/cliente_https.h"

namespace kv::tienda {

struct Acceso {
  QString base;  // "https://" + host part of the key + "." + the base setting
  QByteArray usuario, clave;
};

// The address and credentials from the two settings; nothing when either is empty. The error names why an
// address is refused (a key that would put a blank, a "/" or a scheme into the host).
std::optional<Acceso> lea_acceso(const QString& clave, const QString& url, QString* error = nullptr);
// From the configuration and the secrets.
std::optional<Acceso> acceso_configurado(QString* error = nullptr);

enum class Forma { Actualizacion, CreacionEditor, CreacionNuevo };

struct Producto {
  QString codigo, descripcion, grupo, subgrupo, marca;  // names, not codes, for the three last
  QVariant id_tienda;
  bool sin_existencias = false;  // ARTI_EXIST 'N'
  bool tipo_por_grupo = true;    // "ENVIAR GRUPO O SUBGRUPO COMO TIPO DE PRODUCTO EN SHOPIFY" = "GRUPO"
  QList<QByteArray> fotos;       // a null entry: a picture row without bytes
};

// The JSON body of a product in the form the sender needs (CR LF between lines, members in the shop's order).
QByteArray cuerpo_producto(const Producto& p, Forma forma);
// The body of a variant's price.
QByteArray cuerpo_precio(qint64 variante, const QString& precio);

// The ids a shop answer carries: the object's own id (product or variant) and the first variant's id.
struct Ids {
  std::optional<qint64> id;
  std::optional<qint64> variante;
};
Ids ids_respuesta(const QByteArray& respuesta, const char* objeto);

// One request to the shop with its log entry; credentials in the header only.
kv::net::Respuesta enviar(const Acceso& a, const QString& recurso, const QByteArray& cuerpo, bool sobrescribir,
                          const QString& primera_linea, const kv::net::AjustesHttps& ajustes);

// The pushes of a saved article; each shows its outcome and returns the text shown (empty: nothing sent).
QString crear_producto(const QString& codigo, bool desde_nuevo, const kv::net::AjustesHttps& ajustes);
QString actualizar_producto(const QString& codigo, const kv::net::AjustesHttps& ajustes);
// The price of the article's variant (ARTI_IDVARIANT) in the shop.
QString enviar_precio(const QString& codigo, const QVariant& variante, const kv::Decimal& precio,
                      const kv::net::AjustesHttps& ajustes);

inline constexpr const char* kLogTienda = "\\Inventario\\LOGRESTSHOP.TXT";

// The shop and the warehouse service behind the article windows' save.
class EnviosWeb : public kv::EnviosArticulo {
 public:
  explicit EnviosWeb(kv::net::AjustesHttps ajustes = {}) : ajustes_(std::move(ajustes)) {}
  bool tienda_configurada() override;
  void crear_en_tienda(const QString& codigo, bool desde_nuevo) override;
  void actualizar_en_tienda(const QString& codigo) override;
  bool wms_configurado() override;
  void enviar_a_wms(const QString& codigo) override;

 private:
  kv::net::AjustesHttps ajustes_;
};

}  // namespace kv::tienda

namespace kv::wms {

// Reads the article and its look-ups from the company database, sends it to the warehouse-management service
// as `validarArticulos`, logs and shows the verdict ("\Inventario\LOGRESTWMS.TXT"). Nothing happens when the
// access names no address. A failure without a <mensaje> shows what failed. Returns the text shown (empty when
// nothing was sent).
QString enviar_articulo(const QString& codigo, const kv::net::AjustesHttps& ajustes);

}  // namespace kv::wms
