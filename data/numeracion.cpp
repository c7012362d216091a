/*
 * Pads and cuts text to fixed widths for document numbers, and holds one table that tells where
 * each document type is stored. tabla_documento looks a type up in that table, and
 * campos_id_documentos walks the same table to gather the addresses of the data-module fields that
 * keep document keys. The rows hold functions rather than field addresses, because the module
 * pointers are null until crear_modulos_datos has run; each function reads its module pointer when
 * called. The table is built on first use and never changes, while the fields it leads to are
 * shared, writable state owned by the modules.
 */
#include "data/numeracion.h"

namespace kv {

// Fixes the width at 6 and leaves the work to complete_numero_n: "123" gives "000123", "1234567"
// comes back whole, and an empty text gives "000000", so a caller that treats a blank number
// differently must test for it before calling.
QString complete_numero(const QString& texto) { return complete_numero_n(texto, 6); }

// The text is treated as characters, not as a number: nothing is trimmed or checked for digits.
// With n = 6, " 12" becomes "000 12", blank included, and "A7" becomes "0000A7".
QString complete_numero_n(const QString& texto, int n) {
  // Right-justifying puts the fill on the left, so "45" with n = 8 gives "00000045". Text already
  // n characters or longer is returned uncut, so a number that outgrows its width loses no digits;
  // an n of zero or less also returns the text as it came.
  return texto.size() >= n ? texto : texto.rightJustified(n, '0');
}

// The cut comes first and the padding second, so for n of zero or more the result has exactly n
// characters, as a fixed-width column needs. With n = 4, "ABCDEF" gives "ABCD" and "AB" gives "AB"
// followed by two blanks.
QString complete_cadena(const QString& texto, int n) { return texto.left(n).leftJustified(n, ' '); }

// Only the padding moves to the left; the cut still keeps the beginning of the text. With n = 4,
// "12" gives two blanks and then "12", but "123456" gives "1234", not "3456".
QString complete_cadena_r(const QString& texto, int n) { return texto.left(n).rightJustified(n, ' '); }

}  // namespace kv

#include "data/dm.h"
#include "data/dmbnc.h"
#include "data/dmcar.h"
#include "data/dmcja.h"
#include "data/dmimport.h"
#include "data/modulos.h"

namespace kv {
namespace {

// These small functions return the global module pointer as it stands at the moment of the call,
// which may be null. That is why the table's lambdas test the result before taking a field's
// address. This one serves the inventory and production rows, such as 11 and 28.
TfdmInv* fdmInv_ptr() { return fdmInv; }
// Serves rows 41 to 43. The module's id_anticipo has no row pointing at it and is added by
// campos_id_documentos.
Tfdmcar* fdmcar_ptr() { return fdmcar; }
// Rows 54 and 62 both lead to id_egreso of this module, so a key kept for one type replaces the
// key kept for the other.
Tfdmcja* fdmcja_ptr() { return fdmcja; }
Tfdmcxp* fdmcxp_ptr() { return fdmcxp; }
// Purchase rows 21 to 25 and sales rows 31 to 35 share this module's fields: 21 and 31 both use
// id_factura, 23 and 34 both use id_pedido. The field alone does not tell which table its key
// belongs to.
Tfdmfact* fdmfact_ptr() { return fdmfact; }
// Rows 132 and 137 share id_facturai, as they share the table FACTURA_PROFORMA.
Tfdmimport* fdmimport_ptr() { return fdmimport; }

// Type 30 (the invoice of a delivery) and 301 (events) do not follow the common column scheme.
const std::vector<TablaDocumento>& tablas_documentos() {
  // Values are matched to the struct by position, and the four flags in a row are all bool, so
  // swapping two still compiles: keep the order chequeo, sin_prefijo, num_documento,
  // numero_documento. The texts are pieces of SQL, so a constant prefix carries its own quotes
  // ('0000' in row 81) and row 30 needs its aliases F and E. Rows 85 and 87 read the same table
  // and are told apart by condicion. Row 301 has EVEN_ID as its key but gives CREV_ID to the
  // number check.
  static const std::vector<TablaDocumento> t = {
      {30, "FACTURAS F JOIN ENTREGA_DOCUMENTOS E ON E.TIDO_COD = 31 AND E.ENDO_IDDOC = F.FACT_ID", "E.ENDO_IDDOC",
       "F.PREF_PRE", "F.FACT_NUMERO", nullptr, nullptr, false, false, false, true, nullptr},
      {10, "CAMBIO_COSTO", "CACO_ID", "PREF_PRE", "CACO_NUMERO", nullptr, nullptr, true, false, false, false,
       []() -> QString* { return fdmInv_ptr() ? &fdmInv_ptr()->id_cambio_costo : nullptr; }},
      {11, "ENTRADAS", "ENTR_ID", "PREF_PRE", "ENTR_NUMERO", nullptr, nullptr, true, false, true, true,
       []() -> QString* { return fdmInv_ptr() ? &fdmInv_ptr()->id_entrada : nullptr; }},
      {12, "SALIDAS", "SALI_ID", "PREF_PRE", "SALI_NUMERO", nullptr, nullptr, true, false, true, true,
       []() -> QString* { return fdmInv_ptr() ? &fdmInv_ptr()->id_salida : nullptr; }},
      {13, "TRASFERENCIAS", "TRAN_ID", "PREF_PRE", "TRAN_NUMERO", nullptr, nullptr, true, false, true, true,
       []() -> QString* { return fdmInv_ptr() ? &fdmInv_ptr()->id_traslado : nullptr; }},
      {14, "AJUSTES", "AJUS_ID", "PREF_PRE", "AJUS_NUMERO", nullptr, nullptr, true, false, true, true,
       []() -> QString* { return fdmInv_ptr() ? &fdmInv_ptr()->id_ajuste : nullptr; }},
      {15, "ENSAMBLES", "ENSA_ID", "PREF_PRE", "ENSA_NUMERO", nullptr, nullptr, true, false, false, true,
       []() -> QString* { return fdmInv_ptr() ? &fdmInv_ptr()->id_ensamble : nullptr; }},
      {16, "DESENSAMBLES", "DESE_ID", "PREF_PRE", "DESE_NUMERO", nullptr, nullptr, true, false, false, true,
       []() -> QString* { return fdmInv_ptr() ? &fdmInv_ptr()->id_desensamble : nullptr; }},
      {17, "RESERVAS", "RESE_ID", "PREF_PRE", "RESE_NUMERO", nullptr, nullptr, true, false, false, false,
       []() -> QString* { return fdmInv_ptr() ? &fdmInv_ptr()->id_reserva : nullptr; }},
      {18, "ORDENES_INVENTARIO", "ORIN_ID", "PREF_PRE", "ORIN_NUMERO", nullptr, nullptr, true, false, false, false,
       []() -> QString* { return fdmInv_ptr() ? &fdmInv_ptr()->id_orden_mercancia : nullptr; }},
      {19, "PRODUCCION_ORDEN", "PROR_ID", "PREF_PRE", "PROR_NUMERO", nullptr, nullptr, true, false, false, true,
       []() -> QString* { return fdmInv_ptr() ? &fdmInv_ptr()->id_orden_produccion : nullptr; }},
      {20, "PRODUCCION_ENTRADA_ENC", "PRDE_ID", "PRDE_PREF", "PRDE_NUMERO", nullptr, nullptr, true, false, false, true,
       []() -> QString* { return fdmInv_ptr() ? &fdmInv_ptr()->id_entrada_produccion : nullptr; }},
      {21, "FACTURAS_COMPRA", "FACO_ID", "PREF_PRE", "FACO_NUMERO", nullptr, nullptr, true, false, true, true,
       []() -> QString* { return fdmfact_ptr() ? &fdmfact_ptr()->id_factura : nullptr; }},
      {22, "REMISION_PROVEEDOR", "REPR_ID", "PREF_PRE", "REPR_NUMERO", nullptr, nullptr, true, false, true, true,
       []() -> QString* { return fdmfact_ptr() ? &fdmfact_ptr()->id_remision : nullptr; }},
      {23, "ORDENES_COMPRA", "ORDC_ID", "PREF_PRE", "ORDC_NUMERO", nullptr, nullptr, true, false, true, true,
       []() -> QString* { return fdmfact_ptr() ? &fdmfact_ptr()->id_pedido : nullptr; }},
      {24, "DEVOLUCIONES_COMPRAS", "DVCO_ID", "PREF_PRE", "DVCO_NUMERO", nullptr, nullptr, true, false, true, true,
       []() -> QString* { return fdmfact_ptr() ? &fdmfact_ptr()->id_devolucion : nullptr; }},
      {25, "COTIZACION_PROVEEDOR", "COPR_ID", "PREF_PRE", "COPR_NUMERO", nullptr, nullptr, true, false, true, true,
       []() -> QString* { return fdmfact_ptr() ? &fdmfact_ptr()->id_cotizacion : nullptr; }},
      {27, "PLAN_PRODUCCION", "PLPR_ID", "PLPR_PREF", "PLPR_NUMERO", nullptr, nullptr, true, false, false, false,
       []() -> QString* { return fdmInv_ptr() ? &fdmInv_ptr()->id_plan_produccion : nullptr; }},
      {28, "PRODUCCION_SALIDA_ENC", "PRSA_ID", "PRSA_PREF", "PRSA_NUMERO", nullptr, nullptr, true, false, false, true,
       []() -> QString* { return fdmInv_ptr() ? &fdmInv_ptr()->id_salida_produccion : nullptr; }},
      {29, "PRODUCCION_DEVOLUCION", "PRDD_ID", "PRDD_PREF", "PRDD_NUMERO", nullptr, nullptr, true, false, false, true,
       []() -> QString* { return fdmInv_ptr() ? &fdmInv_ptr()->id_devolucion_produccion : nullptr; }},
      {31, "FACTURAS", "FACT_ID", "PREF_PRE", "FACT_NUMERO", nullptr, nullptr, true, false, true, true,
       []() -> QString* { return fdmfact_ptr() ? &fdmfact_ptr()->id_factura : nullptr; }},
      {32, "REMISIONES_VENTA", "REVT_ID", "PREF_PRE", "REVT_NUMERO", nullptr, nullptr, true, false, true, true,
       []() -> QString* { return fdmfact_ptr() ? &fdmfact_ptr()->id_remision : nullptr; }},
      {33, "DEVOLUCIONES_VENTAS", "DEVT_ID", "PREF_PRE", "DEVT_NUMERO", nullptr, nullptr, true, false, true, true,
       []() -> QString* { return fdmfact_ptr() ? &fdmfact_ptr()->id_devolucion : nullptr; }},
      {34, "PEDIDOS", "PEDI_ID", "PREF_PRE", "PEDI_NUMERO", nullptr, nullptr, true, false, true, true,
       []() -> QString* { return fdmfact_ptr() ? &fdmfact_ptr()->id_pedido : nullptr; }},
      {35, "COTIZACIONES", "COTI_ID", "PREF_PRE", "COTI_NUMERO", nullptr, nullptr, true, false, true, true,
       []() -> QString* { return fdmfact_ptr() ? &fdmfact_ptr()->id_cotizacion : nullptr; }},
      {37, "RUTERO", "RUTE_ID", "PREF_PRE", "RUTE_NUMERO", nullptr, nullptr, false, false, true, false, nullptr},
      {38, "RUTERO", "RUTE_ID", "PREF_PRE", "RUTE_NUMERO", nullptr, nullptr, false, false, true, false, nullptr},
      {39, "REVISION_PRECIOS", "RVPR_ID", "RVPR_PREF", "RVPR_NUMERO", nullptr, nullptr, false, false, true, false,
       nullptr},
      {40, "PENDIENTE_VENTAS", "PEND_ID", "PREF_PRE", "PEND_NUMERO", nullptr, nullptr, true, false, true, true,
       nullptr},
      {41, "NOTAS_DEBITO_CLIENTES", "NDCL_ID", "PREF_PRE", "NDCL_NUMERO", nullptr, nullptr, true, false, true, true,
       []() -> QString* { return fdmcar_ptr() ? &fdmcar_ptr()->id_notadb : nullptr; }},
      {42, "NOTAS_CREDITO_CLIENTES", "NCCL_ID", "PREF_PRE", "NCCL_NUMERO", nullptr, nullptr, true, false, true, true,
       []() -> QString* { return fdmcar_ptr() ? &fdmcar_ptr()->id_notacr : nullptr; }},
      {43, "APLICACION_CLIENTE", "APCL_ID", "PREF_PRE", "APCL_NUMERO", nullptr, nullptr, true, false, false, true,
       []() -> QString* { return fdmcar_ptr() ? &fdmcar_ptr()->id_aplicacion : nullptr; }},
      {44, "PAGOS_CLIENTES", "PACL_ID", "PREF_PRE", "PACL_NUMERO", nullptr, nullptr, true, false, false, false,
       nullptr},
      {45, "ANTICIPOS_CLIENTE", "ANCL_ID", "PREF_PRE", "ANCL_NUMERO", nullptr, nullptr, true, false, true, true,
       nullptr},
      {46, "CAUSA_INTERES", "CAIN_ID", "PREF_PRE", "CAIN_NUMERO", nullptr, nullptr, true, false, false, false, nullptr},
      {47, "DETERIORO_CARTERA_ENC", "DECA_ID", "PREF_PRE", "DECA_NUMERO", nullptr, nullptr, true, false, true, true,
       nullptr},
      {48, "CREDITO_CARTERA", "CRCA_ID", "CRCA_PREF", "CRCA_NUMERO", nullptr, nullptr, true, false, true, true,
       []() -> QString* { return fdmfact_ptr() ? &fdmfact_ptr()->id_credito : nullptr; }},
      {49, "CREDITO_CARTERA_CUOTAS", "CRCC_IDCUOTA", "CRCC_PREF", "CRCC_NUMERO", nullptr, nullptr, true, false, true,
       true, nullptr},
      {50, "FACTURA_PROFV", "FACP_ID", "PREF_PRE", "FACP_NUMERO", nullptr, nullptr, true, false, true, true, nullptr},
      {51, "NOTAS_DEBITO_PROVEEDOR", "NDPR_ID", "PREF_PRE", "NDPR_NUMERO", nullptr, nullptr, true, false, true, true,
       []() -> QString* { return fdmcxp_ptr() ? &fdmcxp_ptr()->id_notadb : nullptr; }},
      {52, "NOTAS_CREDITO_PROVEEDOR", "NCPR_ID", "PREF_PRE", "NCPR_NUMERO", nullptr, nullptr, true, false, true, true,
       []() -> QString* { return fdmcxp_ptr() ? &fdmcxp_ptr()->id_notacr : nullptr; }},
      {53, "APLICACION_PROVEDOR", "APPR_ID", "PREF_PRE", "APPR_NUMERO", nullptr, nullptr, true, false, false, true,
       []() -> QString* { return fdmcxp_ptr() ? &fdmcxp_ptr()->id_aplicacion : nullptr; }},
      {54, "PAGOS_PROVEEDOR", "PAPR_ID", "PREF_PRE", "PAPR_NUMERO", nullptr, nullptr, true, false, false, false,
       []() -> QString* { return fdmcja_ptr() ? &fdmcja_ptr()->id_egreso : nullptr; }},
      {55, "ANTICIPOS_PROVEEDOR", "ANPR_ID", "PREF_PRE", "ANPR_NUMERO", nullptr, nullptr, true, false, true, true,
       nullptr},
      {56, "ORDEN_SERVICIO", "ORSE_ID", "PREF_PRE", "ORSE_NUMERO", nullptr, nullptr, true, false, true, true, nullptr},
      {61, "RECIBOS_CAJA", "RECA_ID", "PREF_PRE", "RECA_NUMERO", nullptr, nullptr, true, false, true, true,
       []() -> QString* { return fdmcja_ptr() ? &fdmcja_ptr()->id_recibo : nullptr; }},
      {62, "EGRESOS", "EGRE_ID", "PREF_PRE", "EGRE_NUMERO", nullptr, nullptr, true, false, true, true,
       []() -> QString* { return fdmcja_ptr() ? &fdmcja_ptr()->id_egreso : nullptr; }},
      {63, "CAMBIO_DOCUMENTOS", "CADO_ID", "PREF_PRE", "CADO_NUMERO", nullptr, nullptr, true, false, false, false,
       nullptr},
      {64, "CONSIGNA_TARJETAS", "COTJ_ID", "PREF_PRE", "COTJ_NUMERO", nullptr, nullptr, true, false, false, true,
       nullptr},
      {65, "RECIBO_PROVISIONAL", "RCPR_ID", "PREF_PRE", "RCPR_NUMERO", nullptr, nullptr, true, false, false, true,
       []() -> QString* { return fdmcja_ptr() ? &fdmcja_ptr()->id_reciprov : nullptr; }},
      {66, "TRASLADOS_CAJA", "TRCJ_ID", "PREF_PRE", "TRCJ_NUMERO", nullptr, nullptr, true, false, false, true, nullptr},
      {67, "ARQUEO_CAJA", "ARQC_ID", "PREF_PRE", "ARQC_NUMERO", nullptr, nullptr, true, false, false, false, nullptr},
      {68, "REEMBOLSO_CAJA", "REMC_ID", "PREF_PRE", "REMC_NUMERO", nullptr, nullptr, true, false, false, true, nullptr},
      {71, "CONSIGNA", "CONS_ID", "PRBA_PREF", "CONS_NUMERO", nullptr, nullptr, false, false, false, true, nullptr},
      {74, "NOTAS_DEBITO", "NDBC_ID", "PRBA_PREF", "NDBC_NUMERO", nullptr, nullptr, false, false, false, true, nullptr},
      {75, "NOTAS_CREDITO", "NCBC_ID", "PRBA_PREF", "NCBC_NUMERO", nullptr, nullptr, false, false, false, true,
       nullptr},
      {76, "TRASLADOS", "TRAS_ID", "PRBA_PREF", "TRAS_NUMERO", nullptr, nullptr, false, false, false, true, nullptr},
      {77, "DEVOLUCION_CHEQUES", "DVCH_ID", "PRBA_PREF", "DVCH_NUMDOC", nullptr, nullptr, false, false, true, true,
       nullptr},
      {81, "PUNTOS_REDENCION", "PTRE_ID", "'0000'", "PTRE_NUMERO", nullptr, nullptr, false, false, true, true, nullptr},
      {85, "CARGA_REMESA", "CGRM_ID", "CGRM_PREF", "CGRM_NUMERO", "TIDO_COD = 85", nullptr, true, false, true, true,
       nullptr},
      {86, "TIQUETE_PASAJERO", "TIQP_ID", "TIQP_PREF", "TIQP_NUMERO", nullptr, nullptr, true, false, true, true,
       nullptr},
      {87, "CARGA_REMESA", "CGRM_ID", "CGRM_PREF", "CGRM_NUMERO", "TIDO_COD = 87", nullptr, true, false, true, true,
       nullptr},
      {88, "PLANILLA_PASAJEROS", "PLPA_ID", "PLPA_PREF", "PLPA_NUMERO", nullptr, nullptr, true, false, true, true,
       nullptr},
      {89, "MANIFIESTO_CARGA", "MANC_ID", "MANC_PREF", "MANC_NUMERO", nullptr, nullptr, true, false, true, true,
       nullptr},
      {92, "NOMINA", "NOMI_ID", "NOMI_ANO", "NOMI_PERIODO", nullptr, nullptr, false, false, false, true, nullptr},
      {99, "LIQUIDACION", "LIQD_ID", "' '", "TERC_NIT", nullptr, nullptr, false, false, false, true, nullptr},
      // An import request as the origin of a consolidation; numbered under 139.
      {130, "SOLICITUD_IMPORTACION", "SLIM_ID", "PREF_PRE", "SLIM_NUMERO", nullptr, nullptr, false, false, true, true,
       nullptr},
      {132, "FACTURA_PROFORMA", "FAPO_ID", "PREF_PRE", "FAPO_NUMERO", nullptr, nullptr, true, false, true, true,
       []() -> QString* { return fdmimport_ptr() ? &fdmimport_ptr()->id_facturai : nullptr; }},
      {137, "FACTURA_PROFORMA", "FAPO_ID", "PREF_PRE", "FAPO_NUMERO", nullptr, nullptr, true, false, true, true,
       []() -> QString* { return fdmimport_ptr() ? &fdmimport_ptr()->id_facturai : nullptr; }},
      {133, "IMPORTACION", "IMPO_ID", "IMPO_PREF", "IMPO_NUMERO", nullptr, nullptr, true, false, true, true, nullptr},
      {138, "GASTOS_IMPORTACION", "GAIN_ID", "GAIN_PREF", "GAIN_NUMERO", nullptr, nullptr, true, false, false, false,
       nullptr},
      {139, "SOLICITUD_IMPORTACION", "SLIM_ID", "PREF_PRE", "SLIM_NUMERO", nullptr, nullptr, true, false, true, true,
       nullptr},
      {147, "REEMPLAZO_FACTURA", "REEF_ID", "REEF_PREFN", "REEF_NUMN", nullptr, nullptr, false, false, true, true,
       nullptr},
      {158, "CREDITO_CXPAGAR", "CRCP_ID", "CRCP_PREF", "CRCP_NUMERO", nullptr, nullptr, true, false, true, true,
       nullptr},
      {159, "CREDITO_CXPAGAR_CUOTAS", "CRPC_IDCUOTA", "CRPC_PREF", "CRPC_NUMERO", nullptr, nullptr, true, false, true,
       true, nullptr},
      {181, "CONTRATOS_COLEGIOS", "CNCL_ID", "'0000'", "CNCL_NUMERO", nullptr, nullptr, true, true, true, true,
       nullptr},
      {182, "LIQUIDACION_RUTA_COLEGIO", "LIQR_ID", "'0000'", "LIQR_NUMERO", nullptr, nullptr, true, true, true, true,
       nullptr},
      {301, "CRM_EVENTOS", "EVEN_ID", "EVEN_PREF", "EVEN_NUMERO", nullptr, "CREV_ID", true, false, true, true, nullptr},
  };
  // Returned by reference to the static vector, so the address of a row stays valid after the
  // call; a copy would leave tabla_documento returning a dangling pointer.
  return t;
}

}  // namespace

// The result points into the static table: the caller must not free it, and must test it, since a
// type without a row, such as 26 or 36, gives null.
const TablaDocumento* tabla_documento(int tipo) {
  // A plain scan in table order where the first match wins, so a second row with the same tipo
  // would never be found. The loop variable must stay a reference, because its address is what
  // gets returned.
  for (const auto& t : tablas_documentos())
    if (t.tipo == tipo) return &t;
  return nullptr;
}

// The pointers lead to the live fields, so writing through them changes the modules' state. A
// field shared by two types appears twice: id_factura comes once from row 21 and again from row
// 31. Work done on each entry must therefore bear repeating.
std::vector<QString*> campos_id_documentos() {
  std::vector<QString*> r;
  // Two separate tests drop a row: it may have no campo_id at all (row 44), or its function may
  // return null because the module has not been created. Called before any module exists, the
  // whole function returns an empty list.
  for (const auto& t : tablas_documentos())
    if (t.campo_id)
      if (QString* c = t.campo_id()) r.push_back(c);
  // The customer advances, row 45, name no field in the table, so the receivables module's
  // id_anticipo is added by hand here.
  if (fdmcar) r.push_back(&fdmcar->id_anticipo);
  // The same for the supplier advances of row 55, whose field lives in the payables module. A new
  // kept key that no row names has to be added in this place too.
  if (fdmcxp) r.push_back(&fdmcxp->id_anticipo);
  // The list reflects the modules present at this call and its pointers last only as long as those
  // modules, so it should be asked for again rather than stored.
  return r;
}

}  // namespace kv
