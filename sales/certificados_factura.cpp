/*
 * Decides which withholding certificates go with a sales invoice and supplies the values printed
 * on them. The settings and the invoice's amounts are read first; certificados_a_imprimir()
 * combines them into a list, and definicion_certificado() gives the data of each entry. One query,
 * opened by abrir_certificado(), serves all three kinds: item_certificado() picks from its first
 * row the columns that belong to the kind being printed.
 */
#include "sales/certificados_factura.h"

#include <QDate>
#include <QLocale>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "printing/textos_formato.h"
#include "printing/ventana_impresion.h"

using kv::impresion::ValorItem;

namespace kv::ventas {

namespace {

QString conf(const char* propiedad) {
  return kv::impresion::configuracion_impresion("FACTURACION", "FACTURAS", propiedad);
}

// No row, no such column and a null all count as zero, so the callers' esCero() tests read each of
// them as nothing withheld.
Decimal decimal_fila(const ClientDataSet& ds, const char* columna) {
  if (ds.vacio() || !ds.buscar_campo(columna)) return Decimal();
  const QVariant v = ds.valor(0, columna);
  return v.isNull() ? Decimal() : v.value<Decimal>();
}

}  // namespace

// The definitions are static, so the returned reference stays valid for the whole run. Reteiva
// leaves the switch by break and shares the final return, which also covers a value outside the
// enumeration.
const DefinicionCertificado& definicion_certificado(Certificado c) {
  static const DefinicionCertificado rf{82, "Cert", "Certificado factura de venta No. ",
                                        "No se encontró el formato de impresión del certificado."};
  static const DefinicionCertificado ica{282, "CertICA", "Certificado ICA factura de venta No. ",
                                         "No se encontró el formato de impresión del certificado de ICA."};
  static const DefinicionCertificado iva{283, "CertIVA", "Certificado IVA factura de venta No. ",
                                         "No se encontró el formato de impresión del certificado de IVA."};
  switch (c) {
    case Certificado::Retefuente:
      return rf;
    case Certificado::Reteica:
      return ica;
    case Certificado::Reteiva:
      break;
  }
  return iva;
}

AjustesCertificados leer_ajustes_certificados() {
  AjustesCertificados a;
  // Only the exact text "SI" turns a setting on; any other value, an empty one included, leaves it
  // off.
  a.retencion =
      conf("IMPRIMIR ADICIONALMENTE CERTIFICADO DE RETENCION AL IMPRIMIR FACTURAS CON RETENCION EN LA FUENTE") == "SI";
  a.reteica = conf("IMPRIMIR ADICIONALMENTE CERTIFICADO DE RETEICA AL IMPRIMIR FACTURAS CON RETEICA") == "SI";
  a.reteiva = conf("IMPRIMIR ADICIONALMENTE CERTIFICADO DE RETEIVA AL IMPRIMIR FACTURAS CON RETEIVA") == "SI";
  return a;
}

// Combines two sources: the amount stored on the invoice itself and the first row of filas. A null
// or missing invoice amount leaves fact_rtftemonto at its default.
RetencionesFactura leer_retenciones(Attachment& att, int id_factura, const ClientDataSet& filas) {
  RetencionesFactura r;
  const QVariant m = valor_unico(att, "SELECT FACT_RTFTEMONTO FROM FACTURAS WHERE FACT_ID = ?", {id_factura});
  if (!m.isNull()) r.fact_rtftemonto = m.value<Decimal>();
  r.rtefte_monto = decimal_fila(filas, "RTEFTEMONTO");
  r.rteica_porc = decimal_fila(filas, "RTEICAPORC");
  r.rteica_monto = decimal_fila(filas, "RTEICAMONTO");
  r.rteiva_porc = decimal_fila(filas, "RTEIVAPORC");
  r.rteiva_monto = decimal_fila(filas, "RTEIVAMONTO");
  return r;
}

// The retencion setting governs all three certificates: with it off, nothing is offered even if
// reteica and reteiva are on. ICA and IVA count here by their percentage, while the list below
// goes by their amount, so an offer can still end in an empty list and callers must accept one.
bool ofrecer_certificados(const AjustesCertificados& a, const RetencionesFactura& r) {
  return a.retencion && (!r.rtefte_monto.esCero() || !r.rteica_porc.esCero() || !r.rteiva_porc.esCero());
}

// The order of the tests is the order of the result: Retefuente, Reteica, Reteiva. With all
// settings on, an invoice with only source and IVA withholding gives Retefuente and Reteiva.
std::vector<Certificado> certificados_a_imprimir(const AjustesCertificados& a, const RetencionesFactura& r) {
  std::vector<Certificado> v;
  if (!ofrecer_certificados(a, r)) return v;
  if (!r.fact_rtftemonto.esCero()) v.push_back(Certificado::Retefuente);
  if (a.reteica && !r.rteica_monto.esCero()) v.push_back(Certificado::Reteica);
  if (a.reteiva && !r.rteiva_monto.esCero()) v.push_back(Certificado::Reteiva);
  return v;
}

// Closes the set first, so the same one can be reused for another invoice.
void abrir_certificado(ClientDataSet& ds, Attachment& att, int id_factura) {
  ds.cerrar();
  ds.set_conexion(&att);
  ds.set_sql("SELECT * FROM IMPR_CERTRETE(?)");
  ds.set_parametros({id_factura});
  ds.abrir();
}

// Tells the caller which items do not depend on the certificate; item_certificado() has no entry
// for them and would return nothing. The match is exact, including case and spaces.
bool es_item_comun_certificado(const QString& d) {
  static const QStringList comunes = {"FECHA REGISTRO", "USUARIO REGISTRO", "HORA REGISTRO", "NOMBRE COMPANIA",
                                      "DIR COMPANIA",   "TELS COMPANIA",    "NIT COMPANIA",  "ENCABEZA COMPANIA"};
  return comunes.contains(d);
}

// Looks the item up first among the columns common to all kinds, then among those of this kind,
// and last among the amounts and dates in words. An item of another kind prints nothing:
// "SUBTOTAL" has a value on Retefuente and Reteica but not on Reteiva, whose base is "RETEIVA
// BASE".
ValorItem item_certificado(Certificado c, const ClientDataSet& ds, const QString& d) {
  using impresion::ItemColumna;
  using impresion::TipoColumna;
  static const std::vector<ItemColumna> todos = {
      {"PREFIJO", "PREF"},
      {"NUMERO", "NUMERO"},
      {"FECHA", "FECHA", TipoColumna::Fecha},
      {"NIT", "NIT"},
      {"DV", "DV"},
      {"TERCERO NOMBRE", "NOMTERCERO"},
      {"TERCERO DIRECCION", "DIRECCION"},
      {"TERCERO CIUDAD", "CIUDAD"},
      {"TERCERO TELEFONO", "TELEFONO"},
      {"TERCERO CONTACTO", "CONTACTO"},
      {"TERCERO FAX", "FAX"},
      {"TERCERO CELULAR", "CEL"},
  };
  static const std::vector<ItemColumna> retefuente = {
      {"SUBTOTAL", "SUBTOTAL", TipoColumna::Moneda},
      {"RETEFUENTE PORCENTAJE", "RTEFTEPORC", TipoColumna::Porcentaje},
      {"RETEFUENTE MONTO", "RTEFTEMONTO", TipoColumna::Moneda},
  };
  static const std::vector<ItemColumna> reteica = {
      {"SUBTOTAL", "SUBTOTAL", TipoColumna::Moneda},
      {"RETEICA PORCENTAJE", "RTEICAPORC", TipoColumna::Numero},
      {"RETEICA MONTO", "RTEICAMONTO", TipoColumna::Moneda},
  };
  static const std::vector<ItemColumna> reteiva = {
      {"RETEIVA BASE", "IVAMONTO", TipoColumna::Moneda},
      {"RETEIVA PORCENTAJE", "RTEIVAPORC", TipoColumna::Numero},
      {"RETEIVA MONTO", "RTEIVAMONTO", TipoColumna::Moneda},
  };
  // An invoice without a certificate row prints its items empty.
  if (ds.vacio()) return ValorItem::nada();
  ValorItem v = impresion::valor_columna(ds, 0, todos, d);
  if (v.clase() != ValorItem::Clase::Nada) return v;
  const auto& propios = c == Certificado::Retefuente ? retefuente : (c == Certificado::Reteica ? reteica : reteiva);
  v = impresion::valor_columna(ds, 0, propios, d);
  if (v.clase() != ValorItem::Clase::Nada) return v;
  if (d == "FECHA LETRAS") {
    const QDate fecha = ds.valor(0, "FECHA").toDate();
    // An invalid or null date prints nothing instead of being spelled out.
    return fecha.isValid() ? ValorItem::texto(kv::impresion::fecha_letras(fecha)) : ValorItem::nada();
  }
  if (d == "TOTAL LETRAS") {
    // Each certificate spells the amount it certifies.
    const char* columna =
        c == Certificado::Retefuente ? "RTEFTEMONTO" : (c == Certificado::Reteica ? "RTEICAMONTO" : "RTEIVAMONTO");
    const QVariant m = ds.valor(0, columna);
    return m.isNull() ? ValorItem::nada() : ValorItem::texto(fdm->numero_a_letras(m.value<Decimal>()));
  }
  return ValorItem::nada();
}

}  // namespace kv::ventas
