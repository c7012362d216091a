// The pushes of a saved article to the services outside the company: the online shop (a product with its
// variant) and the warehouse-management service. The article windows call them at fixed places of their save
// (the editor: shop, then the other companies, then the warehouse service); what each push sends is the
// business of its own route, installed here. Until a route is installed the push does nothing.
// Example: a test installs a recorder and checks that the editor's save told the shop before the replicas.
#pragma once

#include <QString>

namespace kv {

class EnviosArticulo {
 public:
  virtual ~EnviosArticulo() = default;
  // The shop is configured ("URL WEBSERVICE SHOPIFY" and "API KEY SHOPIFY").
  virtual bool tienda_configurada() { return false; }
  // Creates the article's product in the shop and stores the ids it gets (ARTI_IDTIENDA, ARTI_IDVARIANT);
  // desde_nuevo: the new-article window's form of the product.
  virtual void crear_en_tienda(const QString& codigo, bool desde_nuevo) {}
  // Updates the product of an article that has a shop id.
  virtual void actualizar_en_tienda(const QString& codigo) {}
  // The warehouse service is configured ("URL WEBSERVICE WMS" not empty).
  virtual bool wms_configurado() { return false; }
  // Sends the article to the warehouse service (the route checks the address it needs).
  virtual void enviar_a_wms(const QString& codigo) {}
};

// The pushes in use. instalar_envios_articulo(nullptr) puts back the ones that do nothing; the caller keeps
// ownership.
EnviosArticulo& envios_articulo();
void instalar_envios_articulo(EnviosArticulo* envios);

}  // namespace kv
