// The notes' FACTURATECH route: the note as the flat numbered-tag XML document `NOTA` (the invoice's writer and
// value forms with a table of what each note kind writes), written to "facturacion/" (return) or "cartera/"
// (customer notes), then the invoice's three calls: upload, status until signed, code by prefix and folio.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QUrl>

#include "data/dm.h"
#include "data/fb.h"
#include "data/sesion.h"
#include "data/textos.h"
#include "einvoice/envio_nota.h"
#include "einvoice/intercambio_fe.h"
#include "einvoice/json_fe.h"
#include "einvoice/notas_dft.h"
#include "einvoice/ruta_facturatech.h"
#include "einvoice/xml_fe.h"
#include "net/nombres_seguros.h"

namespace kv::fe {

namespace {

// A database null becomes an empty string, so callers can test isEmpty() without handling null
// separately.
QString txt_nota_facturatech(const QVariant& v) { return v.isNull() ? QString() : kv::texto_valor(v).trimmed(); }
// Settings come through the global data module; when fdm is null each one reads as empty, and the
// document can still be built.
QString conf_nota_facturatech(const char* modulo, const char* categoria, const char* propiedad) {
  return fdm ? fdm->configuracion(modulo, categoria, propiedad) : QString();
}
// The null test keeps a missing invoice or authorisation date as empty text in the elements that
// carry it.
QString guion(const QVariant& v) { return v.isNull() ? QString() : v.toDate().toString("yyyy-MM-dd"); }

// "#.00" and "#.0000": no integer digit when the integer part is 0 (".50", ".00", "-.50").
QString sin_entero(Decimal d, int decimales = 2) {
  // The value is formatted first and stripped afterwards, so only a lone leading zero goes: 0.5
  // gives "0.50" and then ".50", while 10.5 gives "10.50", which does not start with "0." and
  // stays whole.
  QString s = fijo(d, decimales);
  if (s.startsWith("0.")) return s.mid(1);
  if (s.startsWith("-0.")) return "-" + s.mid(2);
  return s;
}

// What each kind writes where the notes differ.
struct Forma {
  // Two flags cover three kinds: with both false the note is the customer credit note. They must
  // not both be true.
  bool devolucion;  // the return's credit note: its lines, its currency always pesos, amounts "0.00"
  bool debito;      // the debit note's codes ("ND", "92", "30"/"32"); the customer notes' amounts are "#.00"
};

// Writes one tax row inside a TIM: base, tax amount and percentage. The texts arrive already
// formatted, because the return uses "0.00" and the customer notes ".00"; one currency serves both
// amounts.
void imp_nota_facturatech(pugi::xml_node tim, const QString& cur, const QString& codigo, const QString& base,
                          const QString& valor, const QString& tasa) {
  auto i = bloque(tim, "IMP");
  elemento(i, "IMP_1", codigo);
  elemento(i, "IMP_2", base);
  elemento(i, "IMP_3", cur);
  elemento(i, "IMP_4", valor);
  elemento(i, "IMP_5", cur);
  elemento(i, "IMP_6", tasa);
}

// Opens a tax total and hands back its node so the caller can append the IMP rows. The total is
// the caller's figure; nothing here checks that the rows add up to it.
pugi::xml_node tim_nota_facturatech(pugi::xml_node raiz, bool retencion, const QString& total, const QString& cur) {
  auto t = bloque(raiz, "TIM");
  elemento(t, "TIM_1", retencion ? "true" : "false");
  elemento(t, "TIM_2", total);
  elemento(t, "TIM_3", cur);
  return t;
}

// Totals a tax charged per unit instead of by percentage, so there is no IMP_6; the quantity takes
// the place of the base and IMP_9 is the amount per unit. A total of 600 over 10 units gives 60
// each. Pesos are fixed because only the return calls this.
void tim_por_unidad(pugi::xml_node raiz, const char* codigo, Decimal total, Decimal cantidad) {
  auto t = tim_nota_facturatech(raiz, false, fijo(total), "COP");
  auto i = bloque(t, "IMP");
  elemento(i, "IMP_1", codigo);
  elemento(i, "IMP_2", plano(cantidad));
  elemento(i, "IMP_3", "COP");
  elemento(i, "IMP_4", fijo(total));
  elemento(i, "IMP_5", "COP");
  elemento(i, "IMP_7", plano(cantidad));
  elemento(i, "IMP_8", "94");
  elemento(i, "IMP_9", dividido(total, cantidad));
}

// Opens a line's tax block and returns the inner IIM node, not the TII, so each caller adds only
// its base, rate or per-unit fields. The amount is repeated at both levels and must be the same
// text.
pugi::xml_node tii_nota_facturatech(pugi::xml_node ite, const QString& cur, const char* codigo, const QString& monto_) {
  auto t = bloque(ite, "TII");
  elemento(t, "TII_1", monto_);
  elemento(t, "TII_2", cur);
  elemento(t, "TII_3", "false");
  auto m = bloque(t, "IIM");
  elemento(m, "IIM_1", codigo);
  elemento(m, "IIM_2", monto_);
  elemento(m, "IIM_3", cur);
  return m;
}

// The line form of a per-unit tax. valor is the tax of the whole line, so it is divided by the
// line's quantity to get the unit amount; the taxable base is written as zero because no
// percentage applies.
void tii_por_unidad_nota_facturatech(pugi::xml_node ite, const char* codigo, Decimal valor, Decimal cantidad) {
  auto m = tii_nota_facturatech(ite, "COP", codigo, fijo(valor));
  elemento(m, "IIM_4", "0.00");
  elemento(m, "IIM_5", "COP");
  elemento(m, "IIM_7", plano(cantidad));
  elemento(m, "IIM_8", "94");
  elemento(m, "IIM_9", dividido(valor, cantidad));
  elemento(m, "IIM_10", "COP");
}

// The line form of a percentage tax, which adds base and rate to the common block. Both kinds of
// note use it, each passing its own number format.
void tii_porcentual_nota_facturatech(pugi::xml_node ite, const QString& cur, const char* codigo, const QString& valor,
                                     const QString& base, const QString& tasa) {
  auto m = tii_nota_facturatech(ite, cur, codigo, valor);
  elemento(m, "IIM_4", base);
  elemento(m, "IIM_5", cur);
  elemento(m, "IIM_6", tasa);
}

}  // namespace

// Loads the note's rows and delegates. A caller that already holds the view can use the other
// overload and avoid a second read.
QByteArray documento_facturatech_nota(kv::Attachment& att, const ClaseNota& c, long long id, bool modo_debug_fe,
                                      QString& error, QString* aviso) {
  return documento_facturatech_nota(att, c, id, VistaNota(att, c.tipo, id), modo_debug_fe, error, aviso);
}

// Builds the whole document in memory and writes no file. An empty result means failure, with the
// reason in error; aviso is optional and carries a warning that does not stop the build. The view
// must belong to the same kind and id, since the reference, rates and lines are read again by
// them.
QByteArray documento_facturatech_nota(kv::Attachment& att, const ClaseNota& c, long long id, const VistaNota& v,
                                      bool modo_debug_fe, QString& error, QString* aviso) {
  error.clear();
  const Forma f{c.tipo == 33, c.tipo == 41};
  if (v.filas() == 0) {
    error = "No se encontró " + QString::fromUtf8(c.documento) + " para enviarla a FACTURATECH.";
    return {};
  }
  const ReferenciaNota ref = leer_referencia_nota(att, c.tipo, id);
  kv::Transaction db(att, true);
  // The static empty values give the reference below something that outlives this statement when
  // there is no data module.
  static const ValoresPrincipal vacio;
  const ValoresPrincipal& cia = fdm ? fdm->principal() : vacio;

  // The return's view and the customer notes' view name the same data differently, which is why
  // column names are chosen by kind here and further down.
  const QString pref = v.texto(f.devolucion ? "PREF" : "PREFIJO"), numero = v.texto("NUMERO");
  const QString nit = v.texto("NIT");
  const QString factura = v.texto(f.devolucion ? "FACTURA" : "FACTELE");
  // The customer notes' currency follows their rate; the return's amounts are always in pesos.
  QString cur = "COP";
  // A customer note counts as dollars only when its TRM is present and is neither 0 nor 1: a null,
  // 0 or 1 keeps "COP", and 4000 gives "USD". The amounts are not converted here.
  if (!f.devolucion && !v.valor("TRM").isNull()) {
    const QString trm = plano(v.dec("TRM"));
    if (trm != "1" && trm != "0") cur = "USD";
  }
  // Whether the document refers to its invoice, and the checks that must pass before anything is written.
  const bool con_referencia = !factura.isEmpty() && !ref.sin_referencia;
  // A return without a reference must state a billing period, and ENC_11 and ENC_12 take it from
  // the invoice's date, so without the invoice there is nothing to derive it from.
  if (f.devolucion && ref.sin_referencia && !ref.hay_factura) {
    error = "la devolución " + pref + numero +
            " va sin referencia a la factura electrónica y su factura no existe: no se puede calcular el periodo "
            "facturado.";
    return {};
  }
  // Customer notes write the numbering block exactly when they carry the reference, so this check
  // guarantees that DRF has an authorisation to describe.
  if (!f.devolucion && con_referencia && !ref.hay_autorizacion) {
    error = "no hay autorización de numeración de tipo " + QString::number(c.tipo) + " para " + pref + numero + ".";
    return {};
  }
  // For the return a missing authorisation is only a warning: the build goes on and DRF is left
  // out below.
  if (f.devolucion && !ref.hay_autorizacion && aviso)
    *aviso = "No se encontró la autorización de numeración para el documento Devolución " + pref + numero;

  DocumentoXml d("NOTA");
  pugi::xml_node raiz = d.raiz();

  // ENC
  {
    auto enc = bloque(raiz, "ENC");
    elemento(enc, "ENC_1", f.debito ? "ND" : "NC");
    elemento(enc, "ENC_2", cia.nit_compania);
    elemento(enc, "ENC_3", nit);
    elemento(enc, "ENC_4", "UBL 2.1");
    elemento(enc, "ENC_5", "DIAN 2.1");
    // The prefix is joined to the number without its padding, so "NC" and "00000123" give "NC123".
    // The route sends the folio in the same unpadded form when it asks for the code.
    elemento(enc, "ENC_6", pref + sin_ceros(numero));
    elemento(enc, "ENC_7", v.fecha("FECHA"));
    if (f.devolucion) {
      const QVariant h = v.valor("HORA");
      elemento(enc, "ENC_8", (h.isNull() ? QString() : h.toTime().toString("HH:mm:ss")) + "-05:00");
    } else if (!ref.hora.isEmpty()) {
      // Customer notes leave the time out when none was read. The offset is constant because
      // Colombia keeps UTC-5 all year.
      elemento(enc, "ENC_8", ref.hora + "-05:00");
    }
    elemento(enc, "ENC_9", f.debito ? "92" : "91");
    elemento(enc, "ENC_10", cur);
    if (f.devolucion && ref.sin_referencia) {
      const QDate fecha = ref.factura_fecha.toDate();
      // The period is the full calendar month of the invoice. Going one month forward and one day
      // back finds the last day whatever the month's length: an invoice of 15 February in a leap
      // year gives days 1 to 29.
      const QDate primero(fecha.year(), fecha.month(), 1);
      elemento(enc, "ENC_11", primero.toString("yyyy-MM-dd"));
      elemento(enc, "ENC_12", primero.addMonths(1).addDays(-1).toString("yyyy-MM-dd"));
    }
    // The return takes the line count from its view, not from the ITE loop below; a customer note
    // is one line by construction.
    elemento(enc, "ENC_15", f.devolucion ? v.texto("NUMITEMS") : QString("1"));
    elemento(enc, "ENC_20", modo_debug_fe ? "02" : "01");
    // The debit note looks only at whether an invoice number exists. Among the credit notes, the
    // return needs an effective reference to get "20", while the customer note gets it from the
    // invoice number alone, even when the reference is left out.
    if (f.debito)
      elemento(enc, "ENC_21", factura.isEmpty() ? "32" : "30");
    else
      elemento(enc, "ENC_21", con_referencia || (!f.devolucion && !factura.isEmpty()) ? "20" : "22");
  }

  // EMI: the company, with the settings the invoice sends.
  {
    // One setting feeds several fields: the full city code, its first two digits as the department
    // code ("05001" gives "05"), and the key to look up both names.
    const QString ciudad = conf_nota_facturatech("CONTABILIDAD", "TERCEROS", "CODIGO DE CIUDAD A SUGERIR");
    // An unknown or empty city code finds no row; the names then stay empty and the document is
    // still produced.
    const auto cc = kv::filas(db, "SELECT CIUD_DPTO, CIUD_NOM FROM CIUDADES WHERE CIUD_COD = ?", {ciudad});
    const QString dpto = cc.empty() ? QString() : txt_nota_facturatech(cc[0][0]),
                  nombre_ciudad = cc.empty() ? QString() : txt_nota_facturatech(cc[0][1]);
    auto emi = bloque(raiz, "EMI");
    // Only the return reads this from the settings; the customer notes send a constant.
    elemento(emi, "EMI_1",
             f.devolucion ? conf_nota_facturatech("GENERAL", "GENERAL", "TIPO DE IDENTIFICACION DE LA COMPANIA") : "1");
    elemento(emi, "EMI_2", cia.nit_compania);
    elemento(emi, "EMI_3", "31");
    elemento(emi, "EMI_6", cia.nombre_compania);
    elemento(emi, "EMI_7", cia.nombre_compania);
    elemento(emi, "EMI_10", cia.direccion_compania);
    elemento(emi, "EMI_11", ciudad.left(2));
    elemento(emi, "EMI_13", conf_nota_facturatech("GENERAL", "GENERAL", "CIUDAD COMPANIA"));
    elemento(emi, "EMI_15", "CO");
    elemento(emi, "EMI_19", dpto);
    if (f.devolucion) elemento(emi, "EMI_21", "Colombia");
    elemento(emi, "EMI_22", conf_nota_facturatech("GENERAL", "GENERAL", "DV NIT DE LA COMPANIA"));
    elemento(emi, "EMI_23", ciudad);
    elemento(emi, "EMI_24", cia.nombre_compania);
    elemento(bloque(emi, "TAC"), "TAC_1",
             conf_nota_facturatech("GENERAL", "GENERAL", "RESPONSABILIDADES RUT DE LA COMPANIA"));
    auto dfe = bloque(emi, "DFE");
    elemento(dfe, "DFE_1", ciudad);
    elemento(dfe, "DFE_2", ciudad.left(2));
    elemento(dfe, "DFE_3", "CO");
    elemento(dfe, "DFE_4", conf_nota_facturatech("GENERAL", "GENERAL", "CODIGO ZONA POSTAL COMPANIA"));
    elemento(dfe, "DFE_5", "Colombia");
    elemento(dfe, "DFE_6", dpto);
    elemento(dfe, "DFE_7", nombre_ciudad);
    elemento(dfe, "DFE_8", f.devolucion ? cia.direccion_compania : QString());
    auto icc = bloque(emi, "ICC");
    elemento(icc, "ICC_1", conf_nota_facturatech("GENERAL", "GENERAL", "NUMERO MATRICULA MERCANTIL DE LA COMPANIA"));
    elemento(icc, "ICC_9", pref);
    auto cde = bloque(emi, "CDE");
    elemento(cde, "CDE_1", "1");
    elemento(cde, "CDE_2", conf_fe("NOMBRE Y CARGO ENCARGADO FACTURACION"));
    elemento(cde, "CDE_3", conf_fe("TELEFONO ENCARGADO FACTURACION"));
    elemento(cde, "CDE_4", conf_fe("CORREO ELECTRONICO ENCARGADO FACTURACION"));
    auto gte = bloque(emi, "GTE");
    elemento(gte, "GTE_1", "01");
    elemento(gte, "GTE_2", "IVA");
  }

  // ADQ
  {
    // The second name and second surname are guarded because joining a NULL makes the whole SQL
    // expression NULL, which would lose the first one too. The inner join also means a customer
    // without a matching identification type returns no row.
    const auto r = kv::filas(db,
                             "SELECT IIF(TI.TIID_NATUR = 'J', 1, 2), TI.TIID_CODIGO, T.TERC_NOM, T.TERC_NOMBRE1 || ' ' "
                             "|| IIF(T.TERC_NOMBRE2 IS NULL, '', T.TERC_NOMBRE2), T.TERC_APELLIDO1 || ' ' || "
                             "IIF(T.TERC_APELLIDO2 IS NULL, '', T.TERC_APELLIDO2), T.TERC_ZONAPOSTAL, T.TERC_EMAIL, "
                             "T.TERC_MATRICULA, T.TERC_RESPRUT, T.TERC_DIR, T.TERC_DV FROM TIPO_ID TI, TERCEROS T "
                             "WHERE T.TERC_NIT = ? AND T.TERC_TIPOID = TI.TIID_COD",
                             {nit});
    // Reads a column of the customer row by its position in the SELECT, so reordering that query
    // means renumbering every cl() call. Without a row each field is empty.
    auto cl = [&](int i) { return r.empty() ? QString() : txt_nota_facturatech(r[0][i]); };
    // With no customer row the document falls back to "2", the same value the query gives to
    // anything other than 'J'.
    const QString natur = r.empty() ? "2" : cl(0);
    const QString nombre = codificado(cl(2));
    // The place comes from a stored procedure keyed by the NIT; l() reads it by position and gives
    // empty text when nothing is returned.
    const auto lugar = kv::filas(db, "SELECT CIU, DPTO, CODCIU, PAISCOD, PAISNOM FROM CIUDAD_TERCERO(?)", {nit});
    auto l = [&](int i) { return lugar.empty() ? QString() : txt_nota_facturatech(lugar[0][i]); };
    const QString codciu = l(2);
    const QString dv = f.devolucion ? v.texto("DV") : cl(10);
    auto adq = bloque(raiz, "ADQ");
    elemento(adq, "ADQ_1", natur);
    elemento(adq, "ADQ_2", nit);
    elemento(adq, "ADQ_3", cl(1));
    elemento(adq, "ADQ_6", nombre);
    elemento(adq, "ADQ_7", nombre);
    // Given names and surnames are sent separately only for "2", which includes the fallback for a
    // customer that was not found.
    if (natur == "2") {
      elemento(adq, "ADQ_8", cl(3));
      elemento(adq, "ADQ_9", cl(4));
      elemento(adq, "ADQ_24", nit);
    }
    elemento(adq, "ADQ_10", v.texto(f.devolucion ? "DIRECCION" : "DIR"));
    elemento(adq, "ADQ_11", codciu.left(2));
    elemento(adq, "ADQ_13", l(0));
    elemento(adq, "ADQ_14", cl(5));
    elemento(adq, "ADQ_15", l(3));
    elemento(adq, "ADQ_19", l(1));
    elemento(adq, "ADQ_21", l(4));
    elemento(adq, "ADQ_22", dv);
    elemento(adq, "ADQ_23", codciu);
    elemento(bloque(adq, "TCR"), "TCR_1", cl(8));
    auto ila = bloque(adq, "ILA");
    elemento(ila, "ILA_1", nombre);
    elemento(ila, "ILA_2", nit);
    elemento(ila, "ILA_3", cl(1));
    elemento(ila, "ILA_4", dv);
    auto dfa = bloque(adq, "DFA");
    elemento(dfa, "DFA_1", l(3));
    elemento(dfa, "DFA_2", codciu.left(2));
    elemento(dfa, "DFA_3", cl(5));
    elemento(dfa, "DFA_4", codciu);
    elemento(dfa, "DFA_5", l(4));
    elemento(dfa, "DFA_6", l(1));
    elemento(dfa, "DFA_7", l(0));
    elemento(dfa, "DFA_8", f.devolucion ? cl(9) : QString());
    elemento(bloque(adq, "ICR"), "ICR_1", cl(7));
    const QString contacto = v.texto("CONTACTO");
    // The return always sends its contact block, even with an empty name; the customer notes drop
    // the block when there is no contact.
    if (f.devolucion || !contacto.isEmpty()) {
      auto cda = bloque(adq, "CDA");
      elemento(cda, "CDA_1", "1");
      elemento(cda, "CDA_2", contacto);
      elemento(cda, "CDA_3", v.texto(f.devolucion ? "TELEFONO" : "TEL"));
      elemento(cda, "CDA_4", cl(6));
    }
    auto gta = bloque(adq, "GTA");
    elemento(gta, "GTA_1", "01");
    elemento(gta, "GTA_2", "IVA");
  }

  const Decimal dto = v.dec("DTOMONTO");
  // This is the amount before the general discount, the base the discount applies to; the totals
  // below subtract dto from the same figure.
  const Decimal base_doc = f.devolucion ? v.dec("SUBTOTAL") : v.dec("MONTO");
  if (dto > Decimal()) {
    auto dsc = bloque(raiz, "DSC");
    elemento(dsc, "DSC_1", "1");
    elemento(dsc, "DSC_2", plano(v.dec("DTOPORC")));
    elemento(dsc, "DSC_3", plano(dto));
    elemento(dsc, "DSC_4", cur);
    elemento(dsc, "DSC_5", "01");
    elemento(dsc, "DSC_6", "Descuento general");
    elemento(dsc, "DSC_7", plano(base_doc));
    elemento(dsc, "DSC_8", cur);
  }

  const Decimal iva = v.dec("IVAMONTO");
  if (f.devolucion) {
    const Decimal subtotal = v.dec("SUBTOTAL"), consumo = v.dec("TOTCONSUMO"), bolsa = v.dec("TOTIMPBOLSA"),
                  totalfac = v.dec("TOTALFAC"), extra = v.dec("EXTRA"), adicional = v.dec("ADICIONAL");
    {
      // The subtotal still contains the discount and both per-unit taxes, so they come off to
      // leave the net: 100000 less 5000, 1200 and 600 gives "93200.00". TOT_7 later adds the
      // discount back to the invoice total.
      const QString neto = fijo(subtotal - dto - consumo - bolsa);
      auto tot = bloque(raiz, "TOT");
      elemento(tot, "TOT_1", neto);
      elemento(tot, "TOT_2", cur);
      elemento(tot, "TOT_3", neto);
      elemento(tot, "TOT_4", cur);
      elemento(tot, "TOT_5", fijo(totalfac));
      elemento(tot, "TOT_6", cur);
      elemento(tot, "TOT_7", fijo(totalfac + dto));
      elemento(tot, "TOT_8", cur);
    }
    // VAT by rate: every code of a rate adds its base and tax (16 % included), codes past the print rows' too.
    {
      // The total is the document's own VAT, not a sum of the rows that follow.
      auto t = tim_nota_facturatech(raiz, false, fijo(iva), cur);
      const Decimal exento = v.dec("SUMAEX");
      // Exempt sales get a row of their own at rate zero, so their base is still declared.
      if (!exento.esCero()) imp_nota_facturatech(t, cur, "01", fijo(exento), "0.00", "0.00");
      // Each rate is paired with the exact text to write, and is queried separately; a rate with
      // no base writes no row.
      for (const auto& [porcentaje, tasa] : {std::pair{19, "19.00"}, std::pair{5, "5.00"}, std::pair{16, "16.00"}}) {
        const auto g = kv::filas(db, "SELECT BASE, IVA FROM FE_DEVOLUCION_TARIFA(?, ?)", {id, porcentaje});
        const Decimal base = g.empty() ? Decimal() : kv::decimal_de(g[0][0]);
        const Decimal impuesto = g.empty() ? Decimal() : kv::decimal_de(g[0][1]);
        if (!base.esCero()) imp_nota_facturatech(t, cur, "01", fijo(base), fijo(impuesto), tasa);
      }
    }
    // The per-unit taxes need the units they were charged on. The bags are recognised by an
    // article code from the settings, passed to the procedure along with the return's id.
    const auto q = kv::filas(
        db, "SELECT Q_CONSUMO, Q_BOLSA FROM FE_DEVOLUCION_CANTIDADES(?, ?)",
        {id, conf_nota_facturatech("FACTURACION", "POS", "CODIGO ARTICULO PARA LAS BOLSAS DE EMPAQUE A FACTURAR")});
    const Decimal q_consumo = q.empty() ? Decimal() : kv::decimal_de(q[0][0]);
    const Decimal q_bolsa = q.empty() ? Decimal() : kv::decimal_de(q[0][1]);
    if (!consumo.esCero()) tim_por_unidad(raiz, "02", consumo, q_consumo);
    if (!bolsa.esCero()) tim_por_unidad(raiz, "22", bolsa, q_bolsa);

    // TDC: a rate other than 0 and 1; the amounts divided by it.
    const Decimal tasa = ref.tasa;
    if (!tasa.esCero() && tasa != Decimal(1)) {
      // The flag keeps "no line has a discount value" apart from "the discounts add up to zero":
      // the first passes nullopt, the second a real 0. DTOITMONTO is per unit, so 500 on 3 units
      // and 200 on 2 make 1900.
      Decimal dtoit;
      bool hay_dtoit = false;
      for (int i = 0; i < v.filas(); ++i) {
        if (v.valor("DTOITMONTO", i).isNull()) continue;
        hay_dtoit = true;
        dtoit += v.dec("DTOITMONTO", i) * v.dec("CANT", i);
      }
      // The values are matched by position, so their order must follow the structure's fields.
      // They are passed in pesos together with the rate.
      bloque_tdc(raiz, {ref.moneda_iso, tasa, subtotal, hay_dtoit ? std::optional<Decimal>(dtoit) : std::nullopt, iva,
                        consumo, bolsa, totalfac, extra, adicional, dto, v.dec("RTEFTEMONTO"), v.dec("RTEIVAMONTO"),
                        v.dec("RTEICAMONTO"), Decimal()});
    }
  } else {
    const Decimal monto_ = v.dec("MONTO"), total = v.dec("TOTAL");
    {
      // A discount equal to the amount leaves ".00", in the customer notes' format without the
      // integer zero.
      const QString neto = sin_entero(monto_ - dto);
      auto tot = bloque(raiz, "TOT");
      elemento(tot, "TOT_1", neto);
      elemento(tot, "TOT_2", cur);
      elemento(tot, "TOT_3", neto);
      elemento(tot, "TOT_4", cur);
      elemento(tot, "TOT_5", sin_entero(total));
      elemento(tot, "TOT_6", cur);
      elemento(tot, "TOT_7", sin_entero(total + dto));
      elemento(tot, "TOT_8", cur);
    }
    {
      auto t = tim_nota_facturatech(raiz, false, sin_entero(iva), cur);
      // Without VAT the whole amount is declared in one row at zero. With VAT the row carries the
      // note's rate, except when the amount is 0: then the total stands without any row.
      if (iva.esCero())
        imp_nota_facturatech(t, cur, "01", sin_entero(monto_), "0.00", "0.00");
      else if (plano(monto_) != "0")
        imp_nota_facturatech(t, cur, "01", sin_entero(monto_), sin_entero(iva), plano(v.dec("IVAPORC")));
    }
    // Describes one withholding by the names of its amount and rate columns, the base it is taken
    // on and the decimals of its rate, so one loop can write all of them.
    struct Retencion {
      const char* codigo;
      const char* monto;
      Decimal base;
      const char* tasa;
      int decimales;
    };
    // Code "05" is taken on the VAT, the other two on the note's amount. Their rates keep four
    // decimals because two would round them: 0.966 becomes ".9660" instead of ".97".
    for (const Retencion& r :
         {Retencion{"06", "RTFTEMONTO", monto_, "RTFTEPORC", 4}, Retencion{"05", "RTIVAMONTO", iva, "RTIVAPORC", 2},
          Retencion{"07", "RTICAMONTO", monto_, "RTICAPORC", 4}}) {
      const Decimal valor = v.dec(r.monto);
      // A withholding that was not applied writes no block at all.
      if (valor.esCero()) continue;
      auto t = tim_nota_facturatech(raiz, true, sin_entero(valor), cur);
      imp_nota_facturatech(t, cur, r.codigo, sin_entero(r.base), sin_entero(valor),
                           sin_entero(v.dec(r.tasa), r.decimales));
    }
  }

  // REF, DRF, MEP (the customer credit note: REF, MEP, DRF, all three only with the reference).
  if (con_referencia) {
    auto r = bloque(raiz, "REF");
    elemento(r, "REF_1", "IV");
    if (f.devolucion) {
      // The prefix is cut by its length and the rest loses its padding: prefix "FE" with
      // "FE00000123" gives "FE123". This relies on the invoice number starting with that prefix.
      elemento(r, "REF_2", ref.factura_prefijo + sin_ceros(factura.mid(ref.factura_prefijo.size())));
    } else {
      // Here the prefix is not known separately, so the last eight characters are taken as the
      // number and what precedes them, trimmed, as the prefix: "FE  00000123" gives "FE123".
      elemento(r, "REF_2", factura.left(factura.size() - 8).trimmed() + sin_ceros(factura.right(8)));
    }
    elemento(r, "REF_3", guion(ref.factura_fecha));
    elemento(r, "REF_4", ref.factura_cufe);
    elemento(r, "REF_5", "CUFE-SHA384");
  }
  // Kept as a lambda because the kinds place this block before or after MEP, or leave it out.
  auto drf = [&] {
    auto x = bloque(raiz, "DRF");
    elemento(x, "DRF_1", ref.auto_numero);
    elemento(x, "DRF_2", guion(ref.auto_fecha));
    elemento(x, "DRF_3", guion(ref.auto_vence));
    elemento(x, "DRF_4", pref);
    elemento(x, "DRF_5", sin_ceros(ref.auto_inicial));
    elemento(x, "DRF_6", sin_ceros(ref.auto_final));
  };
  auto mep = [&] {
    auto x = bloque(raiz, "MEP");
    if (f.devolucion) {
      elemento(x, "MEP_1", "1");
      elemento(x, "MEP_2", "1");
      elemento(x, "MEP_3", v.fecha("FECHA"));
    } else if (!factura.isEmpty()) {
      // With an invoice, an empty means of payment falls back to "1". MEP_2 is "1" when the
      // invoice was paid in cash and "2" otherwise, and stays empty when the invoice itself was
      // not found.
      elemento(x, "MEP_1", ref.medio_pago.isEmpty() ? QString("1") : ref.medio_pago);
      elemento(x, "MEP_2", !ref.hay_factura ? QString() : ref.contado == "S" ? QString("1") : QString("2"));
      // The debit note sends its due date, the credit note its own date.
      elemento(x, "MEP_3", v.fecha(f.debito ? "VENCE" : "FECHA"));
    } else {
      elemento(x, "MEP_1", "1");
      elemento(x, "MEP_2", "1");
      elemento(x, "MEP_3", v.fecha(f.debito ? "VENCE" : "FECHA"));
    }
  };
  if (f.devolucion) {
    // This is the effect of the earlier warning: no authorisation, no numbering block.
    if (ref.hay_autorizacion) drf();
    mep();
  } else if (f.debito) {
    // The payment block does not depend on the reference here: a debit note without an invoice
    // still sends MEP.
    if (con_referencia) drf();
    mep();
  } else if (con_referencia) {
    mep();
    drf();
  }

  // ITE
  if (f.devolucion) {
    // Read once and indexed by item number, so the line loop needs no query per line. If an item
    // came back twice, the last row would win.
    QHash<int, QStringList> mandantes;
    for (const auto& x :
         kv::filas(db, "SELECT ITEM, MANDANTE, TIID_COD, TERC_DV FROM FE_DEVOLUCION_MANDANTES(?)", {id}))
      mandantes.insert(x[0].toInt(),
                       {txt_nota_facturatech(x[1]), txt_nota_facturatech(x[2]), txt_nota_facturatech(x[3])});
    int n = 0;
    for (int i = 0; i < v.filas(); ++i) {
      const QString crudo = v.crudo("ARTICULO", i);
      // Rows whose article starts with four spaces or ".t" are not sent. The test uses the raw
      // value because trimming would remove the spaces it looks for.
      if (crudo.startsWith("    ") || crudo.startsWith(".t")) continue;
      const Decimal cant = v.dec("CANT", i), subtotit = v.dec("SUBTOTIT", i), prsiniva = v.dec("PRSINIVA", i),
                    total = v.dec("TOTAL", i), dtoit = v.dec("DTOITMONTO", i), cons = v.dec("CONSUMO", i),
                    bol = v.dec("IMPBOLSA", i), inalc = v.dec("INALC", i), ivait = v.dec("IVAITMONTO", i);
      const QString articulo = v.texto("ARTICULO", i);
      auto ite = bloque(raiz, "ITE");
      // The counter moves only for lines that are sent, so numbering has no gaps: if the second of
      // three rows is skipped, the others are 1 and 2.
      elemento(ite, "ITE_1", QString::number(++n));
      elemento(ite, "ITE_3", fijo(cant));
      elemento(ite, "ITE_4", "94");
      elemento(ite, "ITE_5", fijo(subtotit));
      elemento(ite, "ITE_6", cur);
      elemento(ite, "ITE_7", fijo(prsiniva, 3));
      elemento(ite, "ITE_8", cur);
      elemento(ite, "ITE_11", v.texto("ARTIDES", i));
      elemento(ite, "ITE_18", articulo);
      elemento(ite, "ITE_19", fijo(total));
      elemento(ite, "ITE_20", cur);
      elemento(ite, "ITE_21", fijo(total));
      elemento(ite, "ITE_22", cur);
      elemento(ite, "ITE_27", plano(cant));
      elemento(ite, "ITE_28", "94");
      // A line given at no charge still has to state a price, so its unit price goes in a block of
      // its own.
      if (total.esCero()) {
        auto ipa = bloque(ite, "IPA");
        elemento(ipa, "IPA_1", "01");
        elemento(ipa, "IPA_2", fijo(v.dec("PRUNIT", i)));
        elemento(ipa, "IPA_3", cur);
      }
      auto iae = bloque(ite, "IAE");
      elemento(iae, "IAE_1", articulo);
      elemento(iae, "IAE_2", "999");
      const QString lote = v.texto("LOTE", i);
      if (!lote.isEmpty()) {
        auto iei = bloque(ite, "IEI");
        elemento(iei, "IEI_1", "Lote");
        elemento(iei, "IEI_2", lote);
      }
      // The discount is stored per unit, and both figures are multiplied up to the line: 3 units
      // at 10000 with 500 off each give IDE_2 "1500.00" and IDE_7 "30000.00".
      if (!dtoit.esCero()) {
        auto ide = bloque(ite, "IDE");
        elemento(ide, "IDE_1", "false");
        elemento(ide, "IDE_2", fijo(cant * dtoit));
        elemento(ide, "IDE_3", cur);
        elemento(ide, "IDE_6", fijo(v.dec("DTOITPORC", i)));
        elemento(ide, "IDE_7", fijo(cant * prsiniva));
      }
      // The search uses the row's ITEM, not the number written in ITE_1, since skipped rows make
      // the two differ.
      const auto m = mandantes.constFind(v.valor("ITEM", i).toInt());
      if (m != mandantes.cend()) {
        auto cmi = bloque(ite, "CMI");
        elemento(cmi, "CMI_1", m->at(0));
        elemento(cmi, "CMI_2", m->at(1));
        elemento(cmi, "CMI_3", m->at(2));
      }
      // The VAT block is omitted only for a line with no subtotal that carries a per-unit tax,
      // such as a bag. A line at zero without those taxes keeps it, so each line sent has at least
      // one tax block.
      if (!(subtotit.esCero() && (!cons.esCero() || !bol.esCero())))
        tii_porcentual_nota_facturatech(ite, cur, "01", fijo(ivait), fijo(subtotit), fijo(v.dec("IVAPORC", i)));
      if (!cons.esCero()) tii_por_unidad_nota_facturatech(ite, "02", cons, cant);
      if (!bol.esCero()) tii_por_unidad_nota_facturatech(ite, "22", bol, cant);
      // The rate is fixed text; only the amount comes from the row, and the base is the line's
      // subtotal.
      if (!inalc.esCero()) tii_porcentual_nota_facturatech(ite, cur, "04", fijo(inalc), fijo(subtotit), "8.00");
    }
  } else {
    // A customer note has no articles: it becomes a single line of quantity one, so its unit price
    // and its subtotal are both the note's amount, and the concept serves as the description.
    const Decimal monto_ = v.dec("MONTO"), total = v.dec("TOTAL");
    auto ite = bloque(raiz, "ITE");
    elemento(ite, "ITE_1", "1");
    elemento(ite, "ITE_3", "1.00");
    elemento(ite, "ITE_4", "94");
    elemento(ite, "ITE_5", sin_entero(monto_));
    elemento(ite, "ITE_6", cur);
    elemento(ite, "ITE_7", sin_entero(monto_));
    elemento(ite, "ITE_8", cur);
    elemento(ite, "ITE_11", v.texto("CONCEPTO"));
    elemento(ite, "ITE_18", "01");
    elemento(ite, "ITE_19", sin_entero(total));
    elemento(ite, "ITE_20", cur);
    elemento(ite, "ITE_21", sin_entero(total));
    elemento(ite, "ITE_22", cur);
    elemento(ite, "ITE_27", "1.00");
    elemento(ite, "ITE_28", "94");
    auto iae = bloque(ite, "IAE");
    elemento(iae, "IAE_1", "01");
    elemento(iae, "IAE_2", "999");
    // Unlike the TIM above, this block is written in one form with or without VAT, and its rate
    // always has two decimals: 19 gives "19.00" and 0 gives ".00".
    tii_porcentual_nota_facturatech(ite, cur, "01", sin_entero(iva), sin_entero(monto_), sin_entero(v.dec("IVAPORC")));
  }

  if (f.devolucion && !ref.factura_orden.isEmpty()) {
    auto orc = bloque(raiz, "ORC");
    elemento(orc, "ORC_1", ref.factura_orden);
    elemento(orc, "ORC_2", v.fecha("FECHA", "yyyy/MM/dd"));
    elemento(orc, "ORC_3", ref.factura_orden);
  }
  // Trimming before the test keeps a remark made only of blanks from producing an empty NOT block.
  const QString obs = v.crudo("OBS").trimmed();
  if (!obs.isEmpty()) elemento(bloque(raiz, "NOT"), "NOT_1", obs);
  return d.texto();
}

namespace {

// Gives the note's name for messages, starting in lower case so that callers can put "La" or "la"
// before it.
QString nombre_nota_nota_facturatech(const ClaseNota& c, const EnvioNota& e) {
  return QString::fromUtf8(c.nombre).toLower() + " electrónica " + e.nota.prefijo + e.nota.numero;
}

}  // namespace

// Each step that fails tells the user and ends the route, and later steps rely on the earlier ones
// having passed. The XML file stays on disk after any failure from its writing onwards, and is
// removed only once the code is stored.
void ruta_facturatech_nota(EnvioNota& e, const ClaseNota& c) {
  Envio w = envio_web_nota(e, c);
  w.proveedor_fe = "FACTURATECH";
  const bool devolucion = c.tipo == 33;
  // The return posts to its provider row's address, the customer notes to the configured one.
  if (!devolucion) w.proveedor.url_fe = conf_fe("URL WEBSERVICE FACTURA ELECTRONICA");
  const QString documento_nombre = "La " + nombre_nota_nota_facturatech(c, e);
  // 1. The document, to its file.
  const QString nombre = kv::net::nombre_seguro(e.nota.prefijo + sin_ceros(e.nota.numero) + ".XML");
  const QString carpeta =
      kv::net::ruta_en_instalacion(e.dir_instalacion, devolucion ? "\\facturacion\\" : "\\cartera\\", true);
  // An empty name or folder means it could not be resolved inside the installation, so nothing is
  // built. mkpath also succeeds when the folder already exists.
  if (nombre.isEmpty() || carpeta.isEmpty() || !QDir().mkpath(carpeta))
    return avisar(w, documento_nombre + " no se envió: no se pudo preparar su archivo.");
  const QString ruta = kv::net::ruta_segura(carpeta, nombre);
  QString error, aviso;
  // Building comes before the address is checked, so a problem in the note's data is reported
  // first and the file is left even when no address is set.
  const QByteArray documento = documento_facturatech_nota(*e.db, c, e.id, w.modo_debug_fe, error, &aviso);
  if (documento.isEmpty()) return avisar(w, documento_nombre + " no se envió: " + error);
  if (!aviso.isEmpty()) avisar(w, aviso);
  {
    // The inner scope closes the file before the upload and the final removal; Windows does not
    // normally delete a file that is still open. The flush makes a full disk show up here instead
    // of at closing, where the error would go unnoticed.
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(documento) != documento.size() || !f.flush())
      return avisar(w, documento_nombre + " no se envió: no se pudo escribir el archivo " + ruta + ".");
  }
  // 2. An empty address sends nothing (the status bar says so); one that is not https says so.
  if (w.proveedor.url_fe.trimmed().isEmpty()) {
    // The callback may be unset, in which case the route ends silently. The text names where the
    // address is kept, which differs between the return and the customer notes.
    if (e.aviso)
      e.aviso(documento_nombre + " no se envió: falta la dirección del proveedor FACTURATECH en " +
              (devolucion ? QString("la autorización de numeración")
                          : QString("FACTURACION/FACTURAS \"URL WEBSERVICE "
                                    "FACTURA ELECTRONICA\"")) +
              ".");
    return;
  }
  const QUrl url(w.proveedor.url_fe);
  // Requiring a host as well rejects an address that has the right scheme but names no server.
  if (url.scheme().compare("https", Qt::CaseInsensitive) != 0 || url.host().isEmpty())
    return avisar(w,
                  documento_nombre + " no se envió: la dirección del proveedor FACTURATECH debe empezar por https://.");
  // The operation's namespace: the return's address; the debit note's the provider's test service, whatever the
  // mode; the customer credit note's a setting (its address when the setting is empty).
  QString espacio = w.proveedor.url_fe;
  if (c.tipo == 41) {
    // Works on a copy and replaces only path, query and fragment, so the namespace keeps the
    // configured host and port while url and the provider's address stay as they are.
    QUrl prueba = url;
    prueba.setPath("/v2/demo/");
    prueba.setQuery(QString());
    prueba.setFragment(QString());
    espacio = prueba.toString();
  } else if (c.tipo == 42) {
    const QString ajuste = conf_fe("ESPACIO DE NOMBRES WEBSERVICE NOTAS CREDITO FACTURATECH");
    if (!ajuste.isEmpty()) espacio = ajuste;
  }
  // Only the return gives its steps titles; for the customer notes all three are empty strings.
  const QString titulo = devolucion ? " DEVOLUCION " + e.nota.prefijo + e.nota.numero : QString();
  PasosFacturatech p;
  p.titulo_subida = devolucion ? "Enviar" + titulo : QString();
  p.titulo_estado = devolucion ? "TokenID" + titulo : QString();
  p.titulo_codigo = devolucion ? "Descarga CUFE" + titulo : QString();
  p.espacio = espacio;
  p.prefijo = e.nota.prefijo;
  // It must match the number inside the document, where ENC_6 also drops the leading zeros,
  // because the code is requested by prefix and folio.
  p.folio = sin_ceros(e.nota.numero);
  p.documento = "la " + nombre_nota_nota_facturatech(c, e);
  p.sin_codigo = documento_nombre + " no quedó enviada: respuesta sin código de FACTURATECH.";
  // The callback holds w by reference, so p must not be kept beyond this function.
  p.rechazo = [&w](const QString& m) { avisar(w, m); };
  p.nota = nota_fe(c.tipo);
  const std::optional<QString> codigo = secuencia_facturatech(w, documento, p);
  // Without a code there is nothing to store, and the file remains.
  if (!codigo) return;
  // The file is deleted only if saving succeeds, so a code that could not be stored still leaves
  // the document that was sent.
  if (guardar_codigo_nota(e, c, w, *codigo)) QFile::remove(ruta);
}

}  // namespace kv::fe
