// The view of a stored assembly (type 15), "Ensamble de productos": the view frame (ui/vista_documento.h) with the
// assembly's row: its header ("Número: " prefix and number, date, product, quantity, the unit among the product's
// units, warehouse, lot, total weight, concept, the shift, operator and machine by name, and the read-only
// "Bod. articulos:"), the group "Material sobrante" (leftover article, quantity and its description) and the
// component lines with the sums of quantity, total and weight. The lines show only with INVENTARIO option 53; F2
// prints with option 54 (Tfimprensamble), else it is refused by message; "F11:Contabilidad" posts it or opens its
// voucher and "F11:WMS" announces it to the warehouse service (`CrearDocumentos`), both by their buttons only. The
// opener (the article's movements) writes the assembly's id into TfdmInv.id_ensamble. Example: EA 000001 of the
// demo, 4 gift baskets from rice, coffee and colas, 0.5 bags left over.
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
