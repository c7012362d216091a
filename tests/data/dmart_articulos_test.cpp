// Taxes, units, validation of typed codes and the descriptive look-ups of the articles data module, on the
// demo articles and small fixtures of their own.
#include "tests/data/dmart_prueba.h"

using kv::Decimal;
using kv::test::d;

namespace {

using Articulos = kv::test::Articulos;

// Boxes the decimal in a QVariant, the type that the value lists of articulo() and
// linea->set_valor take. QVariant::fromValue keeps the decimal type, so the value does not pass
// through a double or a text on its way to the field.
QVariant qd(const char* t) { return QVariant::fromValue(d(t)); }

// An article is exempt when its group allows it and, besides, either the prefix or the customer's
// branch carries the flag. T1 and T2 differ only in the group, so the last case shows that prefix
// and branch together cannot exempt an article whose group does not allow it.
TEST_F(Articulos, ExencionDeVentasPorGrupoPrefijoYSucursalDelCliente) {
  articulo("T1", "ARTI_CONSUMO", {qd("300")});
  sql("UPDATE ARTICULO SET GRUP_COD = '01', SUBG_COD = '001' WHERE ARTI_COD = 'T1'");  // group may be exempt
  articulo("T2", "ARTI_CONSUMO", {qd("300")});
  // EXE and NOE carry opposite flags; the prefix SIN used below deliberately gets no row here.
  sql("INSERT INTO PREFIJOS (TIDO_COD, PREF_PRE, PREF_DEC1818) VALUES (31, 'EXE', 'S')");
  sql("INSERT INTO PREFIJOS (TIDO_COD, PREF_PRE, PREF_DEC1818) VALUES (31, 'NOE', 'N')");
  // Of this customer's branches only 09 gets the flag here. Branch 01 must stay without it, or the
  // case T1, NOE, 01 would come out exempt.
  sql("INSERT INTO CLIENTE_SUCURSALES (TERC_NIT, CLCU_COD, CLSU_DEC1818) VALUES ('800123456', '09', 'S')");
  struct Caso {
    const char *art, *prefijo, *sucursal;
    bool exento;
  } casos[] = {
      {"T1", "EXE", "01", true},  {"T1", "NOE", "09", true},
      {"T1", "NOE", "01", false}, {"T1", "SIN", "09", true},  // a prefix without row does not exempt; the branch does
      {"T2", "EXE", "09", false},                             // a group without the flag is never exempt
  };
  // The same line serves all the cases, so each call has to write both fields. After two exempt
  // cases have left zeros, the third must put 19 and 300 back.
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.art) + " " + c.prefijo + " " + c.sucursal);
    fdmArt->imptos_articulov(c.art, campo("IVA"), campo("CONSUMO"), 31, c.prefijo, "800123456", c.sucursal);
    EXPECT_EQ(linea->decimal("IVA"), c.exento ? Decimal() : d("19"));
    EXPECT_EQ(linea->decimal("CONSUMO"), c.exento ? Decimal() : d("300"));
  }
  // This variant receives neither prefix nor customer, so T1 pays its full taxes although its
  // group may be exempt.
  fdmArt->imptos_articulo("T1", campo("IVA"), campo("CONSUMO"));
  EXPECT_EQ(linea->decimal("IVA"), d("19"));
  EXPECT_EQ(linea->decimal("CONSUMO"), d("300"));
}

TEST_F(Articulos, ImpuestosDeBebidasYUltraprocesadosEnVentasComprasEImportaciones) {
  // B1 and B2 carry the same food taxes and differ in ARTI_ISVTA. With both responsibilities on
  // SI, B1 gives 100 and 10 and B2 gives 0 and 0. The tariff and the consumption tax of B1 serve
  // the import and purchase checks further down.
  articulo("B1", "ARTI_IMPBA, ARTI_IMPUP, ARTI_ISVTA, ARTI_PORCARAN, ARTI_CONSUMO",
           {qd("100"), qd("10"), "S", qd("15"), qd("50")});
  articulo("B2", "ARTI_IMPBA, ARTI_IMPUP, ARTI_ISVTA", {qd("100"), qd("10"), "N"});
  struct Caso {
    const char *art, *bebidas, *ultra, *azucar, *ultra_esperado;
  } casos[] = {
      {"B1", "SI", "SI", "100", "10"},
      {"B1", "NO", "SI", "0", "10"},
      {"B1", "SI", "NO", "100", "0"},
      {"B2", "SI", "SI", "0", "0"},  // not charged on its sales
  };
  // Each setting switches one tax and leaves the other alone: with NO and SI the sugar tax of B1
  // drops to 0 while the ultra-processed one stays at 10. IVA must be 19 in each case, because
  // neither setting touches it.
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.art) + " " + c.bebidas + " " + c.ultra);
    conf("FACTURACION", "DOCUMENTOS", "RESPONSABLE DE IMPUESTO A BEBIDAS AZUCARADAS", c.bebidas);
    conf("FACTURACION", "DOCUMENTOS", "RESPONSABLE DE IMPUESTO A ULTRAPROCESADOS", c.ultra);
    fdmArt->imptos_articulovi(c.art, campo("IVA"), campo("CONSUMO"), campo("ULTRA"), campo("AZUCAR"), 31, "FV",
                              "800123456", "01");
    EXPECT_EQ(linea->decimal("IVA"), d("19"));
    EXPECT_EQ(linea->decimal("AZUCAR"), d(c.azucar));
    EXPECT_EQ(linea->decimal("ULTRA"), d(c.ultra_esperado));
  }
  // An empty article leaves the line as it was.
  for (const char* f : {"IVA", "CONSUMO", "ULTRA", "AZUCAR"}) linea->set_valor(f, qd("5"));
  // The 5 is a value that none of the cases above produces, so it tells fields left untouched from
  // fields cleared or calculated again.
  fdmArt->imptos_articulovi("", campo("IVA"), campo("CONSUMO"), campo("ULTRA"), campo("AZUCAR"), 31, "FV", "", "");
  for (const char* f : {"IVA", "CONSUMO", "ULTRA", "AZUCAR"}) EXPECT_EQ(linea->decimal(f), d("5")) << f;

  // Purchases: the supplier's own responsibilities decide; no supplier row, no food taxes.
  fdmArt->imptos_articuloc("900111222", "B1", campo("IVA"), campo("CONSUMO"), campo("ULTRA"), campo("AZUCAR"));
  EXPECT_EQ(linea->decimal("AZUCAR"), d("100"));
  EXPECT_EQ(linea->decimal("ULTRA"), Decimal());
  // The line still holds a sugar tax of 100 from the previous supplier, so the call has to write
  // the zero. IVA and consumption tax do not depend on the supplier row and stay at 19 and 50.
  fdmArt->imptos_articuloc("800123456", "B1", campo("IVA"), campo("CONSUMO"), campo("ULTRA"), campo("AZUCAR"));
  EXPECT_EQ(linea->decimal("IVA"), d("19"));
  EXPECT_EQ(linea->decimal("CONSUMO"), d("50"));
  EXPECT_EQ(linea->decimal("AZUCAR"), Decimal());
  EXPECT_EQ(linea->decimal("ULTRA"), Decimal());

  // Imports fill a third field with the tariff, 15, taken from ARTI_PORCARAN.
  fdmArt->imptos_articuloimp("B1", campo("IVA"), campo("CONSUMO"), campo("ARANCEL"));
  EXPECT_EQ(linea->decimal("ARANCEL"), d("15"));
  // An unknown code ends with both taxes at zero, whereas the empty code above leaves the fields
  // as they were.
  fdmArt->imptos_articulo("NO-EXISTE", campo("IVA"), campo("CONSUMO"));
  EXPECT_EQ(linea->decimal("IVA"), Decimal());
  EXPECT_EQ(linea->decimal("CONSUMO"), Decimal());
}

TEST_F(Articulos, UnidadesFactoresYUnidadEscrita) {
  QStringList unidades;
  fdmArt->lista_unidades("2002", unidades);
  EXPECT_EQ(unidades, (QStringList{"UND", "CAJX12", "PACAX24"}));
  // The sales list equals the full list while the module is not FACTURACION, so this check must
  // run before the module is changed.
  fdmArt->lista_unidadesv("2002", unidades);
  EXPECT_EQ(unidades, (QStringList{"UND", "CAJX12", "PACAX24"}));  // not in invoicing
  // The module stays on invoicing until the end of the test. It shortens the sales list, but
  // factor_unidad below still answers 24 for PACAX24, the unit left out of that list.
  e.dm->modulo = "FACTURACION";
  fdmArt->lista_unidadesv("2002", unidades);
  EXPECT_EQ(unidades, (QStringList{"UND", "CAJX12"}));
  articulo("U2", "ARTI_UNIPVTA", {"N"});  // not sold in its main unit
  fdmArt->lista_unidadesv("U2", unidades);
  EXPECT_EQ(unidades, QStringList{"CAJX12"});

  struct Caso {
    const char *articulo, *escrita, *queda;
  } casos[] = {
      {"2002", "CAJX12", "CAJX12"},
      {"2002", "cajx12", "CAJX12"},  // another case keeps the same unit
      {"2002", "Und", "UND"},
      {"2002", "XX", "UND"},  // unknown: the first unit
      {"2002", "", ""},
      {"NO-EXISTE", "UND", ""},
  };
  // The field is both input and output: it holds the typed text and valide_unidad replaces it with
  // the unit as stored. An empty text stays empty instead of taking the first unit, and an unknown
  // article clears even a common unit such as UND.
  for (const auto& c : casos) {
    linea->set_valor("UNIDAD", c.escrita);
    fdmArt->valide_unidad(c.articulo, campo("UNIDAD"));
    EXPECT_EQ(linea->texto("UNIDAD"), c.queda) << c.articulo << " " << c.escrita;
  }
  EXPECT_EQ(fdmArt->factor_unidad("2002", "CAJX12"), d("12"));
  EXPECT_EQ(fdmArt->factor_unidad("2002", "PACAX24"), d("24"));
  // The factor look-up tells upper from lower case, unlike valide_unidad, and falls back to 1. A
  // typed unit therefore has to go through valide_unidad first; otherwise a "cajx12" would count
  // as 1 unit instead of 12.
  EXPECT_EQ(fdmArt->factor_unidad("2002", "cajx12"), d("1"));
  EXPECT_EQ(fdmArt->factor_unidad("2002", ""), d("1"));
}

TEST_F(Articulos, ValidacionDeCodigoYCodigoDeBarras) {
  // The defaults describe a call that finds nothing and says nothing, so a case names just what
  // differs. Designated initializers must follow the order of declaration, which matters when a
  // field is added. A null caja or alerta means that no such message may appear.
  struct Caso {
    const char* escrito;
    const char *cod_previo = "", *des_previa = "";
    // True means that the article is handled by lots, not that the code is valid: 2001 is found
    // and still answers false, while 3001 answers true.
    bool resultado = false;
    const char *cod = "", *des = "", *unidad = "";
    bool decimales = true;
    const char* caja = nullptr;
    const char* alerta = nullptr;
  };
  // The typed text decides more than the article. The bar code 17702000400018 and the code 2001
  // lead to the same article, but the first brings its box unit CAJX12 and the second UND. A
  // description already on the line is kept, an unknown code wipes the previous one, and an empty
  // text leaves the previous code in place.
  const Caso casos[] = {
      {.escrito = "17702000400018",
       .cod = "2001",
       .des = "GASEOSA COLA CAJA X 12",
       .unidad = "CAJX12",
       .decimales = false},
      {.escrito = "2001",
       .des_previa = "MI DESCRIPCION",
       .cod = "2001",
       .des = "MI DESCRIPCION",
       .unidad = "UND",
       .decimales = false},
      {.escrito = "1004", .cod = "1004", .des = "FRIJOL ROJO A GRANEL", .unidad = "KG", .decimales = true},
      {.escrito = "7703000200017",
       .resultado = true,
       .cod = "3001",
       .des = "YOGURT DE FRESA X 200 G",
       .unidad = "UND",
       .decimales = false,
       .alerta = "Venda primero el lote que vence antes. ARTICULO:7703000200017"},
      // The alert is looked up by the text typed: the detergent's code shows it, its bar code does not.
      {.escrito = "4001",
       .cod = "4001",
       .des = "DETERGENTE EN POLVO X 1 KG",
       .unidad = "UND",
       .decimales = false,
       .alerta = "Ofrezca el suavizante en promocion. ARTICULO:4001"},
      {.escrito = "7701234501008",
       .cod = "4001",
       .des = "DETERGENTE EN POLVO X 1 KG",
       .unidad = "UND",
       .decimales = false},
      {.escrito = "ZZZ", .cod_previo = "2001", .cod = "", .caja = "Código no encontrado"},
      {.escrito = "", .cod_previo = "2001", .cod = "2001"},
  };
  // The yoghurt's alert is keyed by its bar code here, to show it follows the typed text.
  sql("UPDATE ARTICULO_ALERTAS SET ARTI_COD = '7703000200017' WHERE ARTI_COD = '3001'");
  for (const auto& c : casos) {
    SCOPED_TRACE(c.escrito);
    linea = nueva_linea();
    linea->set_valor("COD", c.cod_previo);
    linea->set_valor("DES", c.des_previa);
    // Starts from the opposite of the expected value, so the check below passes only if the call
    // really sets it. Where false is expected, it starts as true.
    fdmArt->usa_decimales = !c.decimales;
    // A mark that must be gone once a code is not found, which the check under c.caja confirms.
    e.dm->codigo_articulo = "ELEGIDO";
    olvidar_mensajes();
    EXPECT_EQ(fdmArt->valide_articulo(c.escrito, campo("COD"), campo("DES"), campo("UNIDAD")), c.resultado);
    EXPECT_EQ(linea->texto("COD"), c.cod);
    EXPECT_EQ(linea->texto("DES"), c.des);
    EXPECT_EQ(linea->texto("UNIDAD"), c.unidad);
    EXPECT_EQ(cajas(), c.caja ? QStringList{c.caja} : QStringList());
    EXPECT_EQ(barra(), c.alerta ? QString("RECORDAR: ") + c.alerta : QString());
    // The flag for decimals is compared only when an article was found; for an empty text neither
    // the flag nor the chosen code is checked.
    if (c.caja) {
      EXPECT_EQ(e.dm->codigo_articulo, "");
    } else if (*c.escrito) {
      EXPECT_EQ(fdmArt->usa_decimales, c.decimales);
    }
  }
  EXPECT_TRUE(fdmArt->existe_articulo("2001"));
  // Bar codes count as existing as well as article codes. COLA-400 does not: it is a supplier's
  // own code, which the purchase validation resolves with the supplier at hand.
  EXPECT_TRUE(fdmArt->existe_articulo("7702000400011"));
  EXPECT_FALSE(fdmArt->existe_articulo("COLA-400"));
  EXPECT_FALSE(fdmArt->existe_articulo(""));
  // A text of 300 characters must end in a plain false; an exception from the database would make
  // the test fail.
  EXPECT_FALSE(fdmArt->valide_articulo(QString(300, 'A'), campo("COD"), campo("DES"), campo("UNIDAD")));
}

TEST_F(Articulos, UnidadDeVentaQueFalta) {
  e.dm->modulo = "FACTURACION";  // with the demo's "only units marked for sale"
  articulo("NV", "ARTI_UNIPVTA", {"N"});
  // Closes the second way to a unit. ARTI_UNIPVTA already rules out the main unit, and with this
  // update no other unit of NV is for sale either.
  sql("UPDATE UNIDAD_ARTICULO SET UNAR_VENTA = 'N' WHERE ARTI_COD = 'NV'");
  EXPECT_FALSE(fdmArt->valide_articulo("NV", campo("COD"), campo("DES"), campo("UNIDAD")));
  EXPECT_EQ(cajas(), QStringList{"No se encontró una unidad válida para el arrículo NV"});
  // The code is written to the line even though the unit was missing and a box was shown.
  EXPECT_EQ(linea->texto("COD"), "NV");
  // The special code ".t" (the demo's description-line article) goes without a unit.
  sql("UPDATE ARTICULO SET ARTI_UNIPVTA = 'N' WHERE ARTI_COD = '.t'");
  // Gives ".t" a second unit that is not for sall either, the same situation as NV, so that only
  // the code explains the missing box.
  sql("INSERT INTO UNIDAD_ARTICULO (ARTI_COD, UNAR_UNIDAD, UNAR_FACCAN, UNAR_FACPRE, UNAR_VENTA) "
      "VALUES ('.t', 'CAJX12', 12, 12, 'N')");
  // The line and the messages start afresh, because the box shown for NV would otherwise still be
  // in the list that must be empty.
  linea = nueva_linea();
  olvidar_mensajes();
  EXPECT_FALSE(fdmArt->valide_articulo(".t", campo("COD"), campo("DES"), campo("UNIDAD")));
  EXPECT_TRUE(cajas().isEmpty());
  EXPECT_EQ(linea->texto("COD"), ".t");
}

TEST_F(Articulos, ValidacionEnComprasConCodigoDelProveedor) {
  // The supplier is part of the key: the pair 900111222 and COLA-400 leads to article 2001.
  fdmArt->valide_articulo_cmp("900111222", "COLA-400", campo("COD"), campo("DES"), campo("UNIDAD"));
  EXPECT_EQ(linea->texto("COD"), "2001");
  EXPECT_EQ(linea->texto("DES"), "GASEOSA COLA X 400 ML");
  EXPECT_EQ(linea->texto("UNIDAD"), "CAJX12");  // the article's purchase unit
  // The same code of another supplier is not ours.
  linea = nueva_linea();
  EXPECT_FALSE(fdmArt->valide_articulo_cmp("800123456", "COLA-400", campo("COD"), campo("DES"), campo("UNIDAD")));
  EXPECT_EQ(cajas(), QStringList{"Código no encontrado"});
  // A line that already holds the article is left alone: only the lot answer.
  linea = nueva_linea();
  // The bar code typed below belongs to 3001, so the line already holds its article. Description,
  // unit and status bar must all stay empty, which shows that nothing was filled in again.
  linea->set_valor("COD", "3001");
  olvidar_mensajes();
  EXPECT_TRUE(fdmArt->valide_articulo_cmp("900111222", "7703000200017", campo("COD"), campo("DES"), campo("UNIDAD")));
  EXPECT_EQ(linea->texto("DES"), "");
  EXPECT_EQ(linea->texto("UNIDAD"), "");
  EXPECT_EQ(barra(), "");
  // Supplier quotations warn in the status bar instead of a box.
  olvidar_mensajes();
  EXPECT_FALSE(fdmArt->valide_articulo_cotcmp("900111222", "ZZZ", campo("COD"), campo("DES"), campo("UNIDAD")));
  EXPECT_TRUE(cajas().isEmpty());
  EXPECT_EQ(barra(), "Advertencia: El artículo ZZZ no existe.");
  // False here means that the article is not handled by lots, not that it was missing: the
  // supplier's code was resolved, as the 2002 on the line shows.
  EXPECT_FALSE(fdmArt->valide_articulo_cotcmp("900111222", "AGUA-600", campo("COD"), campo("DES"), campo("UNIDAD")));
  EXPECT_EQ(linea->texto("COD"), "2002");
}

TEST_F(Articulos, EstadoDelArticuloPorModuloYSucursal) {
  articulo("K1", "ESAR_COD", {"K"});
  articulo("I1", "ESAR_COD", {"I"});
  // K1 is enabled in branch 1 alone, so the same article can be asked for in a branch with a row
  // and in one without.
  sql("INSERT INTO ARTICULOS_SUCURSAL (ARTI_COD, SUCU_ID) VALUES ('K1', 1)");
  struct Caso {
    const char *articulo, *modulo;
    int sucursal;
    const char *por_sucursal, *estado;
  } casos[] = {
      {"", "CAJA", 1, "SI", "A"},     {"K1", "CAJA", 1, "SI", "A"},   {"K1", "COMPRAS", 1, "SI", "K"},
      {"K1", "CAJA", 2, "SI", "I"},   {"1004", "CAJA", 2, "SI", "I"}, {"1004", "CAJA", 1, "SI", "A"},
      {"1004", "CAJA", 0, "SI", "A"}, {"1004", "CAJA", 2, "NO", "A"}, {"I1", "CAJA", 1, "SI", "I"},
  };
  for (const auto& c : casos) {
    conf("INVENTARIO", "ARTICULOS", "ACTIVAR ARTICULOS POR SUCURSAL", c.por_sucursal);
    e.dm->modulo = c.modulo;
    e.dm->sucursal = c.sucursal;
    QString estado;
    fdmArt->estado_articulo(c.articulo, estado);
    EXPECT_EQ(estado, c.estado) << c.articulo << " " << c.modulo << " " << c.sucursal << " " << c.por_sucursal;
  }
}

// Both results are the article's figure times the quantity in main units, divided by 1000. For 3
// units of PV the weight is 2500 x 3 / 1000 = 7.5 and the volume 10 x 20 x 30 x 3 / 1000 = 18. One
// CAJX12 counts as 12 units, which gives 30 and 72.
TEST_F(Articulos, PesoYVolumenDeUnaCantidad) {
  articulo("PV", "ARTI_PESO, ARTI_ANCHO, ARTI_LARGO, ARTI_ALTO", {2500, 10, 20, 30});
  articulo("PS", "ARTI_PESO, ARTI_ALTO", {qd("0.5"), QVariant()});
  struct Caso {
    const char *articulo, *unidad, *cantidad;
    double peso, volumen;
  } casos[] = {
      {"PV", "UND", "3", 7.5, 18},     {"PV", "UND", "2", 5, 12},
      {"PV", "CAJX12", "1", 30, 72},   {"PS", "UND", "4", 0.002, 0},  // a dimension left empty: no volume
      {"NO-EXISTE", "UND", "4", 0, 0},
  };
  for (const auto& c : casos) {
    fdmArt->peso_y_volumen(c.articulo, c.unidad, d(c.cantidad), campo("PESO"), campo("VOLUMEN"));
    EXPECT_DOUBLE_EQ(linea->valor("PESO").toDouble(), c.peso) << c.articulo << " " << c.cantidad;
    EXPECT_DOUBLE_EQ(linea->valor("VOLUMEN").toDouble(), c.volumen) << c.articulo << " " << c.cantidad;
  }
}

TEST_F(Articulos, ConsultasDeUnaColumnaYListasDePrecios) {
  QString t;
  fdmArt->desc_articulo("2001", t);
  EXPECT_EQ(t, "GASEOSA COLA X 400 ML");
  // The variable still holds the description of 2001, so an unknown article has to clear it rather
  // than leave it.
  fdmArt->desc_articulo("NO-EXISTE", t);
  EXPECT_EQ(t, "");
  fdmArt->descorta_articulo("2001", t);
  EXPECT_EQ(t, "GASEOSA 400");
  // These two look-ups answer "N" instead of an empty text when there is no article, so the caller
  // gets a usable flag.
  fdmArt->ingtercero_articulo("NO-EXISTE", t);
  EXPECT_EQ(t, "N");
  fdmArt->control_existe_articulo("3001", t);
  EXPECT_EQ(t, "L");
  fdmArt->control_existe_articulo("", t);
  EXPECT_EQ(t, "N");
  fdmArt->barras_articulo("2001", t);
  EXPECT_EQ(t, "17702000400018");
  fdmArt->barras_articulo("9001", t);
  EXPECT_EQ(t, "");
  // The empty code counts as having a variable description, while an unknown code does not.
  EXPECT_TRUE(fdmArt->descvar_articulo(""));
  EXPECT_TRUE(fdmArt->descvar_articulo("1004"));
  EXPECT_FALSE(fdmArt->descvar_articulo("2001"));
  EXPECT_FALSE(fdmArt->descvar_articulo("NO-EXISTE"));

  // An alert outside its dates stays quiet.
  fdmArt->mostrar_alerta_articulo("4001", QDate(2100, 1, 1));
  EXPECT_EQ(barra(), "");

  // Lists of the article: in force at 13:00 on a Tuesday the afternoon list is not; at 15:00 it is, but only
  // for its branch.
  QStringList listas;
  fdmArt->lista_listas("2001", "S", e.dm->hoy(), listas);
  EXPECT_EQ(listas, (QStringList{"GENERAL", "MAYORISTA DESDE 50", "MAYORISTA DESDE 100"}));
  // The clock is a function that can be replaced, so the test does not depend on the real time. It
  // stays at 15:00 for the rest of the test, including the branch 2 check. The afternoon list
  // comes last, after the three that were already in force.
  fdmArt->hora = [] { return QTime(15, 0); };
  fdmArt->lista_listas("2001", "S", e.dm->hoy(), listas);
  EXPECT_EQ(listas.size(), 4);
  EXPECT_EQ(listas.last(), "TARDES DE SEMANA");
  e.dm->sucursal = 2;
  fdmArt->lista_listas("2001", "N", e.dm->hoy(), listas);
  EXPECT_EQ(listas.size(), 3);
}

}  // namespace
