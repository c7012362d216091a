// The print rows and the item vocabulary of a stored customer delivery note (type 32, procedure IMPR_REMISION),
// of its delivery orders per warehouse (type 331, the note's rows of one warehouse) and of a sales backorder
// (type 40, IMPR_PENDIENTE at a cut-off date). Example: delivery note RM 000003, made from orders PE 000001 and
// PE 000003 with customer orders OC-4471 and OC-5120, prints "PEDIDO" as "PE000001,PE000003" and "ORDEN CLIENTE"
// as "OC-4471,OC-5120"; its backorder PN 000001 prints only the lines still pending.
#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "data/decimal.h"
#include "printing/valores.h"
#include "sales/lineas_venta.h"

namespace kv {
class Attachment;
class ClientDataSet;
}  // namespace kv

namespace kv::ventas {

// "CONDUCTOR VEHICULO" and "NOMBRE CONDUCTOR VEHICULO" of the sales prints that carry a vehicle (delivery note,
// return): the vehicle's driver and the driver's name, by the vehicle's code.
inline constexpr const char* kConductorVehiculo =
    "SELECT V.VEHI_CONDUCTOR, T.TERC_NOM FROM VEHICULOS V LEFT JOIN TERCEROS T ON T.TERC_NIT = V.VEHI_CONDUCTOR "
    "WHERE V.VEHI_COD = ?";

struct SumasRemision {
  Decimal principales, alternativas, peso, cant, dtoit, volumen, consumo;
};

// The delivery note's print rows (only warehouse `bodega` when it is not empty), ordered by GRUPO, ARTIDES when
// `por_grupo`, with the computed columns Netomasiva, Subtotitlsindto, Subtmasdto, Volumen, Subtotalneto,
// totalsincons, ConsumoUnit and Netomasimptos; returns the sums over the rows.
SumasRemision abrir_filas_remision(ClientDataSet& ds, Attachment& att, qlonglong id, const QString& bodega,
                                   bool por_grupo);

struct AjustesRemision {
  bool observaciones_memo = false;  // "IMPRIMIR CAMPO OBSERVACIONES COMO TIPO MEMO"
};

// The items of the delivery-note layout. `lineas_pagina` gives the detail lines already on the page (the
// delivery address moves down with them) and `entrelinea` the layout's line pitch.
class ItemsRemision {
 public:
  ItemsRemision(Attachment& db, qlonglong id, const ClientDataSet& filas, const SumasRemision& sumas,
                AjustesRemision ajustes);

  // A header or closing item; Nada for a name the note does not know.
  impresion::ValorItem encabezado(const QString& dato);
  impresion::ValorItem detalle(const QString& dato, int fila);
  // The items of a delivery order over the same rows: the order's own names and forms.
  impresion::ValorItem encabezado_orden(const QString& dato);
  impresion::ValorItem detalle_orden(const QString& dato, int fila);

  std::function<int()> lineas_pagina = [] { return 0; };
  // The items every layout shares (company, user, pages, copy name), after the note's own.
  std::function<impresion::ValorItem(const QString&)> comun;
  int entrelinea = 0;
  QStringList faltantes;  // what could not be printed as stored

 private:
  QString columna(const char* nombre) const;
  QVariantList fila_unica(const QString& clave, const QString& sql, const QVariantList& parametros);
  impresion::ValorItem leido(const QString& clave, const QString& sql, const QVariantList& parametros, int indice);

  Attachment& db_;
  qlonglong id_;
  const ClientDataSet& filas_;
  SumasRemision sumas_;
  AjustesRemision aj_;
  ItemsArticulo articulo_;
  QHash<QString, QVariantList> leidos_;
};

// "NUMERO COMPLETO BARRAS": "*" + prefix + number padded with "0" to 6 characters + "*".
QString numero_completo_barras(const QString& prefijo, const QString& numero);

struct SumasPendiente {
  Decimal peso, cant, cantpend, dtoit;
};

// The backorder's print rows at the cut-off date; with `solo_pendientes` only the lines still pending.
SumasPendiente abrir_filas_pendiente(ClientDataSet& ds, Attachment& att, qlonglong id, const QDate& corte,
                                     bool solo_pendientes);

class ItemsPendiente {
 public:
  // `por_pagina`: FORM_NROITEMS of the backorder's own layout (0: no page count).
  ItemsPendiente(Attachment& db, qlonglong id, const ClientDataSet& filas, const SumasPendiente& sumas,
                 bool observaciones_memo, int por_pagina);
  impresion::ValorItem encabezado(const QString& dato);
  impresion::ValorItem detalle(const QString& dato, int fila);
  QStringList faltantes;

 private:
  QString columna(const char* nombre) const;

  Attachment& db_;
  qlonglong id_;
  const ClientDataSet& filas_;
  SumasPendiente sumas_;
  bool memo_;
  int por_pagina_;
  ItemsArticulo articulo_;
};

}  // namespace kv::ventas
