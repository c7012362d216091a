// Stock and costs of the articles data module over the stock ledger: the stock check with its reactions,
// reservations and minimum, stock at a date, costs of both books and of the negotiation, lots.
#include <QThread>

#include <thread>

#include "tests/data/dmart_prueba.h"
#include "tests/support/bloqueos.h"

using kv::Decimal;
using kv::test::d;

namespace {

// Adds reservations to the articles fixture. The inherited constructors let a derived class choose
// how the installation is opened, as the server tests at the end do.
class Existencias : public kv::test::Articulos {
 protected:
  using Articulos::Articulos;
  // Stores a reservation of one item, in main units and in warehouse 01, made on fecha and
  // expiring on vence.
  void reserva(const QString& art, const char* cantidad, const QDate& fecha, const QDate& vence) {
    // Takes the next free number, or 1 when the table is empty. It also serves as the document
    // number, so several reservations in one test do not collide.
    const int id = uno("SELECT COALESCE(MAX(RESE_ID), 0) + 1 FROM RESERVAS").toInt();
    sql("INSERT INTO RESERVAS (RESE_ID, BODE_COD, PREF_PRE, RESE_NUMERO, RESE_FECHA, RESE_VENCE) "
        "VALUES (?, '01', '0000', ?, ?, ?)",
        {id, QString::number(id), fecha, vence});
    sql("INSERT INTO RESERVAS_DETALLE (RESE_ID, RSDE_ITEM, ARTI_COD, BODE_COD, RDSE_CANT, RSDE_UNIDAD, RSDE_FACTOR) "
        "VALUES (?, 1, ?, '01', ?, 'UND', 1)",
        {id, art, QVariant::fromValue(d(cantidad))});
  }
};

// The check runs in steps: never moved, insufficient, reserved, below minimum. Each case stops at
// one of them or passes them all, and the expected box or status text tells which. A case without
// texts must stay silent.
TEST_F(Existencias, ControlDeExistenciaConSusReacciones) {
  const QDate hoy(2026, 12, 15);
  // The defaults describe a check that passes in silence, and a case names what departs from it.
  // Despite the method's name, a result of true means that the operation may go on, even after a
  // warning; false means that it is refused.
  struct Caso {
    const char* accion;
    const char* existencia;  // nullptr: never moved in the warehouse
    const char* cantidad;
    const char* unidad = "UND";
    const char* reservado = nullptr;
    bool reservas = false;
    const char* accion_reserva = "AVISAR";
    QVariant minimo = 0;  // 0 never warns; empty warns when the stock would go negative
    const char* columnas = nullptr;
    QVariant valor = {};
    const char* subgrupo = "001";
    bool con_cifras = true;  // the user may see quantities
    bool resultado = true;
    const char* caja = nullptr;
    const char* aviso = nullptr;
  };
  // With 10 in stock and 8 reserved, 2 are available, so asking for 3 meets the reservation, but
  // only if the call asks for reservations to be looked at. Taking 4 of 10 leaves 6, under a
  // minimum of 7. With an empty minimum, taking 12 of 10 leaves -2 and warns, while taking 4 does
  // not. The comparison keeps four decimals: 5.0001 against 5 is refused although the text shows
  // 5.00 twice.
  const Caso casos[] = {
      {.accion = "IGNORAR", .existencia = nullptr, .cantidad = "5"},
      {.accion = "PROHIBIR",
       .existencia = nullptr,
       .cantidad = "5",
       .resultado = false,
       .caja = "El artículo nunca ha tenido existencia en la bodega."},
      {.accion = "PROHIBIR", .existencia = nullptr, .cantidad = "5", .columnas = "ARTI_EXIST", .valor = "T"},
      {.accion = "PROHIBIR", .existencia = nullptr, .cantidad = "5", .columnas = "ARTI_ENSAMBLE", .valor = "S"},
      {.accion = "PROHIBIR", .existencia = "5", .cantidad = "5"},
      {.accion = "PROHIBIR",
       .existencia = "5",
       .cantidad = "5.0001",
       .resultado = false,
       .caja = "la existencia del artículo X5 es insuficiente en la bodega 01\nDisponible: 5.00 Mov:5.00"},
      {.accion = "PROHIBIR",
       .existencia = "5",
       .cantidad = "6",
       .con_cifras = false,
       .resultado = false,
       .caja = "la existencia del artículo X6 es insuficiente en la bodega 01"},
      {.accion = "AVISARG",
       .existencia = "5",
       .cantidad = "6",
       .caja = "la existencia del artículo X7 es insuficiente en la bodega 01\nDisponible: 5.00 Mov:6.00"},
      // A warning ends the check: neither the reservation nor the minimum is looked at.
      {.accion = "AVISAR",
       .existencia = "5",
       .cantidad = "6",
       .reservado = "5",
       .reservas = true,
       .accion_reserva = "PROHIBIR",
       .minimo = 10,
       .aviso = "la existencia del artículo X8 es insuficiente en la bodega 01. Disponible: 5.00 Mov:6.00"},
      {.accion = "PROHIBIR",
       .existencia = "10",
       .cantidad = "3",
       .reservado = "8",
       .reservas = true,
       .accion_reserva = "PROHIBIR",
       .resultado = false,
       .caja = "La existencia del artículo X9 está reservada.\nDisponible: 2.00"},
      {.accion = "PROHIBIR",
       .existencia = "10",
       .cantidad = "3",
       .reservado = "8",
       .reservas = true,
       .accion_reserva = "PROHIBIR",
       .con_cifras = false,
       .resultado = false,
       .caja = "La existencia del artículo X10 está reservada."},
      {.accion = "PROHIBIR",
       .existencia = "10",
       .cantidad = "3",
       .reservado = "8",
       .reservas = false,
       .accion_reserva = "PROHIBIR"},
      {.accion = "PROHIBIR",
       .existencia = "10",
       .cantidad = "3",
       .reservado = "8",
       .reservas = true,
       .accion_reserva = "AVISAR",
       .aviso = "La existencia del artículo X12 está reservada. Disponible: 2.00"},
      {.accion = "PROHIBIR",
       .existencia = "10",
       .cantidad = "4",
       .minimo = 7,
       .aviso = "La existencia quedará bajo el mínimo."},
      {.accion = "OTRA", .existencia = "10", .cantidad = "12"},  // any other action goes on silently
      {.accion = "OTRA",
       .existencia = "10",
       .cantidad = "12",
       .minimo = QVariant(),
       .aviso = "La existencia quedará bajo el mínimo."},
      {.accion = "OTRA", .existencia = "10", .cantidad = "4", .minimo = QVariant()},
      // 10 boxes leave 6 boxes, 72 units: above a minimum of 7 units.
      {.accion = "PROHIBIR", .existencia = "120", .cantidad = "4", .unidad = "CAJX12", .minimo = 7},
      {.accion = "PROHIBIR",
       .existencia = "120",
       .cantidad = "11",
       .unidad = "CAJX12",
       .resultado = false,
       .caja = "la existencia del artículo X18 es insuficiente en la bodega 01\nDisponible: 10.00 Mov:11.00"},
      // Subgroup 002 of drinks does not validate stock when the rule follows subgroups.
      {.accion = "PROHIBIR", .existencia = nullptr, .cantidad = "5", .subgrupo = "002"},
  };
  for (const auto& c : casos) {
    // The code comes from the position in the table, and the expected texts contain it: X5 is the
    // sixth case. A case inserted in the middle renumbers those after it, and their texts must
    // follow.
    const QString art = "X" + QString::number(&c - casos);
    SCOPED_TRACE(art.toStdString());
    conf("INVENTARIO", "EXISTENCIAS", "ACCION A TOMAR SI LA EXISTENCIA ES INSUFICIENTE", c.accion);
    conf("INVENTARIO", "EXISTENCIAS", "ACCION A TOMAR SI LA EXISTENCIA ESTA RESERVADA", c.accion_reserva);
    // Only the case with subgroup 002 turns this rule on. The others set it to NO explicitly,
    // because the setting outlives the round.
    conf("INVENTARIO", "EXISTENCIAS",
         "PERMITIR EXISTENCIAS NEGATIVAS CON BASE EN CONFIGURACION DEL SUBGRUPO/MARCA DE INVENTARIO",
         QString(c.subgrupo) != "001" ? "SUBGRUPO" : "NO");
    QString columnas = "ARTI_MIN";
    // Columns and values must grow together and in the same order. An invalid QVariant as minimum
    // leaves the column empty, which is not the same as a minimum of 0.
    QVariantList valores{c.minimo};
    if (c.columnas) {
      columnas += QString(", ") + c.columnas;
      valores << c.valor;
    }
    articulo(art, columnas, valores);
    sql("UPDATE ARTICULO SET SUBG_COD = ? WHERE ARTI_COD = ?", {c.subgrupo, art});
    // Without a movement the article has no history in the warehouse, which the check treats
    // differently from stock that has run out.
    if (c.existencia) movimiento(art, "01", QDate(2026, 11, 10), c.existencia, "1000");
    // The reservation runs from 13 to 20 December, so it is in force on the 15th, the day asked
    // about.
    if (c.reservado) reserva(art, c.reservado, hoy.addDays(-2), hoy.addDays(5));
    // The module decides whether the texts include quantities: in CAJA they do, in FACTURACION
    // they do not.
    e.dm->modulo = c.con_cifras ? "CAJA" : "FACTURACION";
    olvidar_mensajes();
    EXPECT_EQ(fdmArt->existencia_insuficiente(art, "01", hoy, d(c.cantidad), c.unidad, c.reservas), c.resultado);
    EXPECT_EQ(cajas(), c.caja ? QStringList{c.caja} : QStringList());
    EXPECT_EQ(barra(), c.aviso ? QString("Advertencia: ") + c.aviso : QString());
  }
  // An empty article has nothing to check and passes, even with PROHIBIR left as the action by the
  // last case.
  EXPECT_TRUE(fdmArt->existencia_insuficiente("", "01", hoy, d("1"), "UND", true));
}

// The date asked is included: on 20 November the entry of that day counts and gives 10 + 30 = 40,
// on the 19th only 10. On 15 December 40 - 5 = 35 remain, or 35 / 12 = 2.9167 boxes. On the 16th
// the sum is -65 and the answer 0.
TEST_F(Existencias, ExistenciaALaFechaSumaMesesYDiasDelMes) {
  articulo("S1");
  movimiento("S1", "01", QDate(2026, 10, 5), "10", "1000");
  movimiento("S1", "01", QDate(2026, 11, 20), "30", "1400");
  movimiento("S1", "02", QDate(2026, 11, 21), "7", "1400");  // another warehouse
  movimiento("S1", "01", QDate(2026, 12, 2), "-5");
  movimiento("S1", "01", QDate(2026, 12, 16), "-100");  // after the date asked
  struct Caso {
    QDate fecha;
    const char *unidad, *existencia;
  } casos[] = {
      {QDate(2026, 12, 15), "UND", "35"}, {QDate(2026, 12, 15), "CAJX12", "2.9167"},
      {QDate(2026, 12, 1), "UND", "40"},  {QDate(2026, 11, 20), "UND", "40"},
      {QDate(2026, 11, 19), "UND", "10"}, {QDate(2026, 12, 16), "UND", "0"},  // negative stock shows 0
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.fecha.toString("yyyy/MM/dd ").toStdString() + c.unidad);
    EXPECT_EQ(fdmArt->existencia_disponible("S1", "01", c.fecha, c.unidad), d(c.existencia));
  }
  EXPECT_TRUE(cajas().isEmpty());
  // The history is judged at the date asked. One day before the first entry the article counts as
  // never moved and the box appears, although later movements exist. The negative balance above
  // showed no box.
  EXPECT_EQ(fdmArt->existencia_disponible("S1", "01", QDate(2026, 10, 4), "UND"), Decimal());
  EXPECT_EQ(cajas(), QStringList{"El artículo nunca ha tenido existencia en la bodega."});

  // Changing or removing a movement of a closed month keeps the totals of months and days equal to the
  // ledger's.
  sql("UPDATE MOVIMIENTO_ARTICULO SET MVAR_FECHA = '2026-12-01', MVAR_CANTIDAD = 25 WHERE ARTI_COD = 'S1' "
      "AND MVAR_CANTIDAD = 30");
  sql("DELETE FROM MOVIMIENTO_ARTICULO WHERE ARTI_COD = 'S1' AND MVAR_CANTIDAD = 10");
  movimiento("S1", "01", QDate(2026, 9, 30), "4", "900");
  // After the changes the ledger of warehouse 01 holds 4 in September, 25 on 1 December and -5 on
  // the 2nd. So November closes with 4, and 15 December gives 4 + 25 - 5 = 24.
  EXPECT_EQ(fdmArt->existencia_disponible("S1", "01", QDate(2026, 11, 30), "UND"), d("4"));
  EXPECT_EQ(fdmArt->existencia_disponible("S1", "01", QDate(2026, 12, 15), "UND"), d("24"));
  // Turns each row into one line of text, so that two queries can be compared as lists and a
  // difference can be read in the failure. Both queries must return the same six columns in this
  // order: warehouse, date, quantity, outputs, entries and value.
  auto totales = [&](const QString& sql_totales) {
    QStringList filas;
    for (const auto& f : kv::filas(e.dm->Ketrova, sql_totales))
      filas << f[0].toString() + " " + f[1].toDate().toString("yyyy/MM/dd") + " " + kv::decimal_de(f[2]).toString() +
                   " " + kv::decimal_de(f[3]).toString() + " " + kv::decimal_de(f[4]).toString() + " " +
                   kv::decimal_de(f[5]).toString();
    return filas;
  };
  // The first expression moves a date to the first day of its month: for the 16th it adds 1 - 16 =
  // -15 days. It matches the monthly totals, of type M, and the plain date matches the daily ones,
  // of type D.
  for (const char* periodo : {"DATEADD(1 - EXTRACT(DAY FROM MVAR_FECHA) DAY TO MVAR_FECHA)", "MVAR_FECHA"}) {
    SCOPED_TRACE(periodo);
    const QString tipo = QString(periodo) == "MVAR_FECHA" ? "D" : "M";
    // Compares the stored totals with sums made afresh from the ledger, over both warehouses.
    // Stored rows with all quantities at zero are left out, because a day whose movements were
    // removed may keep such a row while the ledger has none to group.
    EXPECT_EQ(
        totales("SELECT BODE_COD, ACAR_FECHA, ACAR_CANTIDAD, ACAR_SALIDAS, ACAR_ENTRADAS, ACAR_VALOR "
                "FROM ACUMULADO_ARTICULO WHERE ARTI_COD = 'S1' AND ACAR_TIPO = '" +
                tipo + "' AND (ACAR_CANTIDAD <> 0 OR ACAR_SALIDAS <> 0 OR ACAR_ENTRADAS <> 0) ORDER BY 1, 2"),
        totales(QString("SELECT BODE_COD, %1, SUM(MVAR_CANTIDAD), SUM(IIF(MVAR_CANTIDAD < 0, -MVAR_CANTIDAD, 0)), "
                        "SUM(IIF(MVAR_ENTRADA = 'S', MVAR_CANTIDAD, 0)), "
                        "SUM(IIF(MVAR_ENTRADA = 'S', MVAR_CANTIDAD * MVAR_COSTO, 0)) FROM MOVIMIENTO_ARTICULO "
                        "WHERE ARTI_COD = 'S1' GROUP BY 1, 2 ORDER BY 1, 2")
                    .arg(periodo)));
  }
}

// Averages weigh the entries of all warehouses: (10 x 1000 + 30 x 1400 + 20 x 2000) / 60 =
// 1533.3333. Outputs and the entry without a cost do not count. Where a movement gives no separate
// NIIF or negotiation cost, its ordinary cost is used: for negotiation the first entry weighs 900
// and the total is 91000 / 60 = 1516.6667.
TEST_F(Existencias, CostosUltimoPromedioNiifYNegociacion) {
  articulo("C1");
  movimiento("C1", "01", QDate(2026, 10, 5), "10", "1000", {}, {}, "1100", "900");
  movimiento("C1", "02", QDate(2026, 11, 20), "30", "1400");
  movimiento("C1", "01", QDate(2026, 12, 2), "-5");
  movimiento("C1", "01", QDate(2026, 12, 10), "20", "2000", {}, {}, "2100");
  movimiento("C1", "01", QDate(2026, 12, 11), "4");  // enters without a cost: not an entry for costs
  struct Caso {
    QDate fecha;
    const char* unidad;
    const char *ultimo, *ultimo_niif, *promedio, *promedio_niif, *ultimo_neg, *promedio_neg;
  } casos[] = {
      {QDate(2026, 12, 15), "UND", "2000", "2100", "1533.3333", "1583.3333", "2000", "1516.6667"},
      {QDate(2026, 12, 15), "CAJX12", "24000", "25200", "18400", "19000", "24000", "18200.0004"},
      {QDate(2026, 11, 30), "UND", "1400", "1400", "1300", "1325", "1400", "1275"},
      {QDate(2026, 10, 4), "UND", "0", "0", "0", "0", "0", "0"},
      {QDate(2026, 12, 15), "", "0", "0", "0", "0", "0", "0"},
  };
  // The box figures show where rounding happens. The ordinary average is multiplied before
  // rounding, 92000 / 60 x 12 = 18400, while the negotiation average is rounded first, 1516.6667 x
  // 12 = 18200.0004. An empty unit or a date before the first entry gives 0.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.fecha.toString("yyyy/MM/dd ").toStdString() + c.unidad);
    EXPECT_EQ(fdmArt->ultimo_costo("C1", c.unidad, c.fecha), d(c.ultimo));
    EXPECT_EQ(fdmArt->ultimo_costo_niif("C1", c.unidad, c.fecha), d(c.ultimo_niif));
    EXPECT_EQ(fdmArt->costo_promedio("C1", c.unidad, c.fecha), d(c.promedio));
    EXPECT_EQ(fdmArt->costo_promedio_niif("C1", c.unidad, c.fecha), d(c.promedio_niif));
    EXPECT_EQ(fdmArt->ultimo_costo_neg("C1", c.unidad, c.fecha), d(c.ultimo_neg));
    EXPECT_EQ(fdmArt->costo_promedio_neg("C1", c.unidad, c.fecha), d(c.promedio_neg));
  }
  // An entry worth more than the engine's exact products (5,000,000 x 90,000) still adds up.
  movimiento("C1", "01", QDate(2026, 12, 12), "5000000", "90000");
  // The value becomes 92,000 + 450,000,000,000 over 60 + 5,000,000 units, which rounds to
  // 89998.9384. The four units without a cost still stay out of the divisor.
  EXPECT_EQ(fdmArt->costo_promedio("C1", "UND", QDate(2026, 12, 15)), d("89998.9384"));

  EXPECT_TRUE(fdmArt->tiene_movimiento("C1"));
  // C2 is marked for assembly and never moved, C1 is the reverse. The answer for C2 turns from
  // true to false once the setting allows such entries, so the setting must be changed after the
  // first checks.
  articulo("C2", "ARTI_ENSAMBLE", {"S"});
  EXPECT_FALSE(fdmArt->tiene_movimiento("C2"));
  EXPECT_TRUE(fdmArt->entrada_ensamble_automatico("C2"));
  EXPECT_FALSE(fdmArt->entrada_ensamble_automatico("C1"));
  conf("INVENTARIO", "ENSAMBLES", "PERMITIR HACER INGRESOS AL INVENTARIO DE PRODUCTOS CON ENSAMBLE AUTOMATICO", "SI");
  EXPECT_FALSE(fdmArt->entrada_ensamble_automatico("C2"));
}

// The result is stock plus quantity minus maximum: 59 + 10 - 100 = -31 is room left and stays
// silent, 59 + 50 - 100 = 9 is an excess and shows the box. A quantity of zero gives 0 rather than
// -41, and so does an article without a maximum.
TEST_F(Existencias, MaximoRecomendado) {
  articulo("MX", "ARTI_MAX", {100});
  movimiento("MX", "01", QDate(2026, 12, 1), "59", "10");
  EXPECT_EQ(fdmArt->maximo_articulo("MX", "01", QDate(2026, 12, 15), Decimal()), Decimal());
  EXPECT_EQ(fdmArt->maximo_articulo("MX", "01", QDate(2026, 12, 15), d("10")), d("-31"));
  EXPECT_TRUE(cajas().isEmpty());
  EXPECT_EQ(fdmArt->maximo_articulo("MX", "01", QDate(2026, 12, 15), d("50")), d("9"));
  EXPECT_EQ(cajas(), QStringList{"El artículo MX quedará por encima del máximo recomendado en 9 unidades."});
  articulo("SM");  // no maximum
  EXPECT_EQ(fdmArt->maximo_articulo("SM", "01", QDate(2026, 12, 15), d("500")), Decimal());
}

// Three lots of one article: L-A 18 units expiring last, L-B 10 expiring first, L-C 5 without expiry.
class Lotes : public Existencias {
 protected:
  // The base set-up comes first, because articulo() and movimiento() work on the installation it
  // prepares. ARTI_EXIST "L" makes the article one handled by lots. The order of entry differs
  // from the order of expiry, so a choice made by entry date would show.
  void SetUp() override {
    Existencias::SetUp();
    articulo("LT", "ARTI_EXIST", {"L"});
    movimiento("LT", "01", QDate(2026, 11, 1), "18", "500", "L-A", QDate(2027, 3, 1));
    movimiento("LT", "01", QDate(2026, 11, 5), "10", "500", "L-B", QDate(2027, 2, 1));
    movimiento("LT", "01", QDate(2026, 10, 1), "5", "500", "L-C");
  }
};

// A lot has to cover the whole quantity by itself. For 2 boxes 24 units are needed and the largest
// lot has 18, so that lot is proposed and the quantity is lowered to 18 / 12 = 1.5 boxes.
TEST_F(Lotes, EleccionDelLoteYCantidadSugerida) {
  struct Caso {
    const char *cantidad, *unidad, *lote, *cantidad_final, *aviso;
  } casos[] = {
      {"8", "UND", "L-B", "8", nullptr},     // both hold it: the one that expires first
      {"1", "CAJX12", "L-A", "1", nullptr},  // only L-A holds 12
      {"2", "CAJX12", "L-A", "1.5",          // none holds 24: the largest, in boxes
       "La existencia de cualquier lote de LT es insuficiente. Se suguiere la cantidad máxima disponible."},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.cantidad) + " " + c.unidad);
    olvidar_mensajes();
    linea->set_valor("CANT", QVariant::fromValue(d(c.cantidad)));
    QString lote = "previo";
    // The quantity field and the lot are changed by the call, so both are set again in each round;
    // "previo" shows that the old lot does not survive.
    fdmArt->seleccione_lote("LT", "01", campo("CANT"), c.unidad, lote);
    EXPECT_EQ(lote, c.lote);
    EXPECT_EQ(linea->decimal("CANT"), d(c.cantidad_final));
    EXPECT_EQ(barra(), c.aviso ? QString("Advertencia: ") + c.aviso : QString());
  }
  articulo("LX", "ARTI_EXIST", {"L"});
  QString lote = "previo";
  // Without lots the call clears the lot and puts the quantity, 1.5 from the last case, to zero.
  fdmArt->seleccione_lote("LX", "01", campo("CANT"), "UND", lote);
  EXPECT_EQ(lote, "");
  EXPECT_EQ(linea->decimal("CANT"), Decimal());
  EXPECT_EQ(barra(), "Advertencia: No hay ningún lote para ese artículo.");

  QStringList lotes, textos;
  // A quantity of zero lists every lot here, ordered by expiry, with the lot that never expires at
  // the end. Texts and lots run in parallel, the first text describing the first lot.
  fdmArt->lista_lotesv("LT", "01", Decimal(), lotes, textos);
  EXPECT_EQ(lotes, (QStringList{"L-B", "L-A", "L-C"}));
  EXPECT_EQ(textos.first(), "L-B V:2027/02/01 Cnt:10");
  // With a quantity, only lots that hold it remain: of 18, 10 and 5 units, just L-A covers 12.
  fdmArt->lista_lotes("LT", "01", d("12"), lotes);
  EXPECT_EQ(lotes, QStringList{"L-A"});
  movimiento("LT", "01", QDate(2026, 12, 1), "-3", nullptr, "L-A");
  // 18 - 3 = 15. An empty lot gives zero, not the balance of all the lots together.
  EXPECT_EQ(fdmArt->saldo_lote("LT", "01", "L-A"), d("15"));
  EXPECT_EQ(fdmArt->saldo_lote("LT", "01", ""), Decimal());
}

TEST_F(Lotes, AvisoDeUnLoteQueVenceAntes) {
  struct Caso {
    const char* articulo;
    const char* lote;
    QDate fecha;
    // True means that there is nothing to warn about; false goes with the box naming the lot that
    // expires first.
    bool resultado;
  } casos[] = {
      // L-B expires first; L-C has no expiry and must not hide it.
      {"LT", "L-A", QDate(2026, 12, 15), false},
      {"LT", "L-A", QDate(2026, 11, 3), true},  // L-B entered after the date
      {"LT", "L-B", QDate(2026, 12, 15), true},
      {"S0", "L-A", QDate(2026, 12, 15), true},  // not handled by lots
  };
  // Created without ARTI_EXIST "L", so the lot name passed with it must be ignored.
  articulo("S0");
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.articulo) + " " + c.lote);
    olvidar_mensajes();
    // For L-A, which expires on 1 March, the earlier lot is L-B, on 1 February. L-B entered on 5
    // November, so on the 3rd it is not there to be preferred.
    EXPECT_EQ(fdmArt->alerta_vencimiento_lote(c.articulo, "01", c.fecha, c.lote), c.resultado);
    EXPECT_EQ(cajas(), c.resultado ? QStringList()
                                   : QStringList{"El lote L-B del artículo LT en la bodega 01 se vence antes "
                                                 "(2027/02/01) que el lote seleccionado:L-A"});
  }
}

TEST_F(Existencias, BodegasGruposYStands) {
  EXPECT_TRUE(fdmArt->bodega_lote("01"));
  EXPECT_FALSE(fdmArt->bodega_lote("02"));
  // An unknown warehouse answers like one without lots.
  EXPECT_FALSE(fdmArt->bodega_lote("99"));
  // Warehouse 02 takes every drink (no subgroup given) and only grains of the groceries.
  EXPECT_TRUE(fdmArt->grupo_bodega("2002", "02"));
  EXPECT_TRUE(fdmArt->grupo_bodega("1001", "02"));
  EXPECT_FALSE(fdmArt->grupo_bodega("1003", "02"));
  EXPECT_FALSE(fdmArt->grupo_bodega("3001", "02"));
  // The same article that warehouse 02 rejects is accepted in 01, so the answer depends on the
  // warehouse and not on the article alone.
  EXPECT_TRUE(fdmArt->grupo_bodega("3001", "01"));
  QString stand = "previo";
  fdmArt->stand_articulo("2001", "01", stand);
  EXPECT_EQ(stand, "PASILLO 3 - NEVERA");
  // The variable holds the stand found in warehouse 01 and must be cleared when 02 has none.
  fdmArt->stand_articulo("2001", "02", stand);
  EXPECT_EQ(stand, "");
}

// The same checks through the Firebird server on 127.0.0.1, as a desk works on it.
class ExistenciasServidor : public Existencias {
 protected:
  ExistenciasServidor() : Existencias(kv::test::InstalacionPrueba::Modo::Servidor) {}
  void SetUp() override {
    // The requirement stands before the base set-up, which already needs the server in this mode.
    KV_REQUIERE_SERVIDOR();
    Existencias::SetUp();
  }
};

// The stock check adds up all the lots: 18 + 10 = 28 units, or 2.33 boxes, so 2 boxes pass and 3
// are refused. The choice of lot looks at each one alone: none holds 24 units, so L1 is proposed
// with 18 / 12 = 1.5 boxes.
TEST_F(ExistenciasServidor, ControlDeExistenciaYEleccionDeLote) {
  conf("INVENTARIO", "EXISTENCIAS", "ACCION A TOMAR SI LA EXISTENCIA ES INSUFICIENTE", "PROHIBIR");
  articulo("SV", "ARTI_EXIST", {"L"});
  movimiento("SV", "01", QDate(2026, 11, 1), "18", "500", "L1", QDate(2027, 3, 1));
  movimiento("SV", "01", QDate(2026, 12, 1), "10", "500", "L2", QDate(2027, 2, 1));
  EXPECT_TRUE(fdmArt->existencia_insuficiente("SV", "01", QDate(2026, 12, 15), d("2"), "CAJX12", true));
  EXPECT_FALSE(fdmArt->existencia_insuficiente("SV", "01", QDate(2026, 12, 15), d("3"), "CAJX12", true));
  EXPECT_EQ(cajas(), QStringList{"la existencia del artículo SV es insuficiente en la bodega 01\n"
                                 "Disponible: 2.33 Mov:3.00"});
  linea->set_valor("CANT", QVariant::fromValue(d("2")));
  QString lote;
  fdmArt->seleccione_lote("SV", "01", campo("CANT"), "CAJX12", lote);
  EXPECT_EQ(lote, "L1");
  EXPECT_EQ(linea->decimal("CANT"), d("1.5"));
}

// Two desks take the same lot of the same article out on the same day: the second waits for the first, and
// when it commits the second is refused as a conflict (its document must be stored again); nothing of either
// is counted twice or lost.
TEST_F(ExistenciasServidor, DosMostradoresSacanElMismoArticuloALaVez) {
  articulo("DM", "ARTI_EXIST", {"L"});
  movimiento("DM", "01", QDate(2026, 12, 1), "50", "500", "L1", QDate(2027, 3, 1));
  // Each desk needs a connection of its own, separate from the fixture's, so that their
  // transactions can block one another.
  kv::Attachment a, b;
  a.conectar(e.inst.ruta_compania(), "CAJERO", e.clave("CAJERO"));
  b.conectar(e.inst.ruta_compania(), "CAJERO", e.clave("CAJERO"));
  const QString salida =
      "INSERT INTO MOVIMIENTO_ARTICULO (ARTI_COD, BODE_COD, LOTE_NRO, MVAR_FECHA, MVAR_CANTIDAD) "
      "VALUES ('DM', '01', 'L1', '2026-12-15', ?)";
  // Both transactions are open before either writes, so the two outputs overlap instead of
  // following one another.
  kv::Transaction ta(a), tb(b);
  // The first output is left uncommitted on purpose; the second one then runs into it.
  kv::ejecutar(ta, salida, {-3});
  // The commit needs another thread, because the second insert holds up this one until the first
  // desk finishes. The thread commits only after it has seen the other transaction blocked; a
  // commit made here after that insert would never be reached.
  std::thread primera([&] {
    EXPECT_TRUE(kv::test::espera_otro_bloqueado(a));
    ta.commit();
  });
  // The test accepts either outcome for the second desk and records which one occurred, because
  // the expected balance depends on it.
  bool segunda_guardada = false;
  try {
    kv::ejecutar(tb, salida, {-5});
    tb.commit();
    segunda_guardada = true;
  } catch (const kv::DbError& error) {
    // Only a conflict between concurrent updates is an acceptable refusal; another database error
    // fails the test.
    EXPECT_TRUE(error.mensaje().contains("update conflicts with concurrent update")) << error.what();
  }
  // The thread uses the connection and the transaction of this function, so it must end before
  // they are destroyed. The balances below also need its commit to be complete.
  primera.join();
  // 50 - 3 - 5 = 42 if both outputs were stored, 50 - 3 = 47 if the second was refused.
  const Decimal esperado = segunda_guardada ? d("42") : d("47");
  // The stock at the date, the balance of the lot and the plain sum of the ledger must agree. A
  // refused output that had left its mark on just one of them would show here.
  EXPECT_EQ(fdmArt->existencia_disponible("DM", "01", QDate(2026, 12, 15), "UND"), esperado);
  EXPECT_EQ(fdmArt->saldo_lote("DM", "01", "L1"), esperado);
  EXPECT_EQ(kv::decimal_de(uno("SELECT SUM(MVAR_CANTIDAD) FROM MOVIMIENTO_ARTICULO WHERE ARTI_COD = 'DM'")), esperado);
}

}  // namespace
