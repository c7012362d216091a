// "Ensamble de productos" (Tfedtensambles): a stored assembly (type 15), a product made from component lines with what
// was left over; F2 prints it, "F11:Contabilidad" posts it and "F11:WMS" announces it to the warehouse service.
// Example: EA 000001 of the demo, 4 gift baskets from rice, coffee and colas, 0.5 bags left over.
#pragma once

#include "net/cliente_https.h"
#include "net/wms.h"
#include "ui/vista_documento.h"

namespace kv::inventario {

// The units of a product (TfdmArt.lista_unidades), the items of the views' "Unidad:"; none without an article.
QStringList unidades_producto(const QString& articulo);
// The first column of a catalogue's rows, trimmed (shifts, warehouses), as a list's items.
QStringList nombres_catalogo(const QString& sql);

}  // namespace kv::inventario

class QGroupBox;
class QLineEdit;
class QPushButton;

class Tfedtensambles : public kv::VistaDocumento {
  Q_OBJECT
 public:
  explicit Tfedtensambles(QWidget* parent = nullptr);

  bool FormCreate();

  QPushButton* AdvGlowButton2 = nullptr;  // "F11:WMS"
  QGroupBox* GBSobrante = nullptr;        // "Material sobrante"
  QLineEdit* ECodRetal = nullptr;
  QLineEdit* ECantRetal = nullptr;
  QLineEdit* EDescRetal = nullptr;  // disabled

  // "F11:WMS": the assembly as the service's document; the text the user was told.
  QString AdvGlowButton2Click();
  // What the message carries: the header, the warehouse of the component line under the grid's cursor, the company.
  kv::wms::Textos datos_wms() const;

  // The exchange with the warehouse service (30-second time-out; tests shorten it).
  kv::net::AjustesHttps ajustes_wms;
};
