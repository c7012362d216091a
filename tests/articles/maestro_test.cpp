// The article master's operations of the data module: automatic codes, the new article's save with its code
// confirmed, the editor's save with its pushes, deletes, batches of chosen articles and stepping.
#include <gtest/gtest.h>

#include "data/envios_articulo.h"
#include "data/replica.h"
#include "tests/data/dmart_prueba.h"

namespace kv::test {
namespace {

class Maestro : public Articulos {
 protected:
  // A dataset over a few ARTICULO columns, as the article windows keep their row.
  ClientDataSet* articulo_ds(const QString& codigo = {}) {
    auto* ds = new ClientDataSet("CArticulo", e.dm.get());
    ds->set_conexion(&e.dm->Ketrova);
    ds->set_sql(
        "SELECT ARTI_COD, ARTI_DES, ARTI_DESCORTA, GRUP_COD, SUBG_COD, MARC_COD, ARTI_UNIDAD, TAIV_COD, "
        "ARTI_INVIMA, ARTI_NIVRIES, ARTI_INVRIES, ARTI_CODATC FROM ARTICULO WHERE ARTI_COD = ?");
    ds->set_parametros({codigo});
    ds->set_tabla_actualizacion("ARTICULO", {"ARTI_COD"});
    ds->abrir();
    return ds;
  }
  void nuevo(ClientDataSet* ds, const QString& codigo, const QString& grupo = "02") {
    ds->agregar();
    ds->set_valor("ARTI_COD", codigo);
    ds->set_valor("ARTI_DES", "NUEVO " + codigo);
    ds->set_valor("GRUP_COD", grupo);
    ds->set_valor("ARTI_UNIDAD", "UND");
    ds->set_valor("TAIV_COD", 10);
  }
  QString siguiente(const QString& modo, int digitos, const QString& g, const QString& s, const QString& m,
                    bool* alfanumerico = nullptr) {
    Transaction t(e.dm->Ketrova, true);
    CodigoArticulo c = TfdmArt::siguiente_codigo(t, modo, digitos, g, s, m);
    if (alfanumerico) *alfanumerico = c.alfanumerico;
    return c.codigo;
  }
};

TEST_F(Maestro, CodigosAutomaticosPorModo) {
  articulo("020007");
  articulo("020012");
  articulo(".t9999");  // never counts
  articulo("03001005");
  sql("UPDATE ARTICULO SET GRUP_COD = '03' WHERE ARTI_COD = '03001005'");
  struct Caso {
    const char *modo, *grupo, *subgrupo, *marca;
    int digitos;
    const char* codigo;
  };
  const Caso casos[] = {
      {"SI", "", "", "", 6, "3001006"},  // the highest numeric code of all
      {"GRUPO", "02", "", "", 4, "020013"},
      {"GRUPO", "04", "", "", 4, "040001"},  // a group without codes of its own
      {"SUBGRUPO", "03", "001", "", 3, "03001006"},
      {"MARCA", "", "", "RDV", 4, "RDV0001"},
      {"GRUPO-MARCA", "02", "", "RDV", 4, "02RDV0001"},
      {"GRUPO", "", "", "", 4, ""},  // no group chosen yet
      {"NO", "02", "", "", 4, ""},
  };
  for (const auto& c : casos)
    EXPECT_EQ(siguiente(c.modo, c.digitos, c.grupo, c.subgrupo, c.marca), c.codigo) << c.modo << " " << c.grupo;
  // A brand's own codes; in mode "SI" a code that is not a number makes the numbering start from 0.
  articulo("RDV0041", "MARC_COD", {"RDV"});
  EXPECT_EQ(siguiente("MARCA", 4, "", "", "RDV"), "RDV0042");
  bool alfa = false;
  EXPECT_EQ(siguiente("SI", 6, "", "", "", &alfa), "000001");
  EXPECT_TRUE(alfa);
}

TEST_F(Maestro, CodigoAlfanumericoDaElMensajeNoUnErrorDeConversion) {
  articulo("02AB");
  bool alfa = false;
  EXPECT_EQ(siguiente("GRUPO", 4, "02", "", "", &alfa), "020001");
  EXPECT_TRUE(alfa);
  EXPECT_EQ(fdmArt->codigo_automatico("GRUPO", 4, "02", "", ""), "020001");
  EXPECT_EQ(cajas(),
            QStringList({"No se puede usar la opción de codificación automática por usar códigos alfanuméricos"}));
}

// Two desks were shown the same automatic code: the second save takes the next free one and says so.
TEST_F(Maestro, DosEscritoriosTomanElMismoCodigo) {
  const QString propuesto = fdmArt->codigo_automatico("GRUPO", 4, "02", "", "");
  ASSERT_EQ(propuesto, "020001");
  Attachment otro;
  otro.conectar(e.inst.ruta_compania(), "CAJERO", e.clave("CAJERO"));
  ejecutar(otro,
           "INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_UNIDAD, GRUP_COD, TAIV_COD) "
           "VALUES ('020001', 'DEL OTRO ESCRITORIO', 'UND', '02', 10)");
  auto* ds = articulo_ds();
  nuevo(ds, propuesto);
  NuevoArticulo n{ds, true, "GRUPO", 4, {}};
  ASSERT_TRUE(fdmArt->grabe_articulo_nuevo(n));
  EXPECT_EQ(ds->texto("ARTI_COD"), "020002");
  EXPECT_EQ(uno("SELECT ARTI_DES FROM ARTICULO WHERE ARTI_COD = '020002'").toString(), "NUEVO 020001");
  EXPECT_EQ(uno("SELECT ARTI_DES FROM ARTICULO WHERE ARTI_COD = '020001'").toString(), "DEL OTRO ESCRITORIO");
  EXPECT_TRUE(barra().contains("020002")) << barra().toStdString();
  EXPECT_TRUE(cajas().isEmpty());
  // A typed code that exists is refused by the database, not renumbered.
  auto* otro_ds = articulo_ds();
  nuevo(otro_ds, "2001");
  NuevoArticulo m{otro_ds, true, "NO", 0, {}};
  EXPECT_FALSE(fdmArt->grabe_articulo_nuevo(m));
  EXPECT_EQ(uno("SELECT ARTI_DES FROM ARTICULO WHERE ARTI_COD = '2001'").toString(), "GASEOSA COLA X 400 ML");
  EXPECT_EQ(cajas().size(), 1);
}

TEST_F(Maestro, NuevoExigeCodigoDescripcionYGrupo) {
  auto* ds = articulo_ds();
  nuevo(ds, "7001", "");
  NuevoArticulo n{ds, true, "NO", 0, {}};
  EXPECT_FALSE(fdmArt->grabe_articulo_nuevo(n));
  EXPECT_EQ(cajas(), QStringList({"Debe indicar al menos código, descripción y grupo"}));
  EXPECT_EQ(uno("SELECT COUNT(*) FROM ARTICULO WHERE ARTI_COD = '7001'").toInt(), 0);
}

// What the pushes saw, in order, and whether company 002 had the change when each ran.
class Grabador : public EnviosArticulo {
 public:
  explicit Grabador(std::function<QString()> en_002) : en_002_(std::move(en_002)) {}
  bool tienda_configurada() override { return true; }
  bool wms_configurado() override { return true; }
  void crear_en_tienda(const QString& c, bool) override { orden << "crear " + c + " " + en_002_(); }
  void actualizar_en_tienda(const QString& c) override { orden << "actualizar " + c + " " + en_002_(); }
  void enviar_a_wms(const QString& c) override { orden << "wms " + c + " " + en_002_(); }
  QStringList orden;

 private:
  std::function<QString()> en_002_;
};

class Edicion : public Maestro {
 protected:
  void SetUp() override {
    Maestro::SetUp();
    // Company 002 of the group, embedded in the same installation.
    e.inst.agregar_compania("002");
    sql("INSERT INTO REPLICA_COMPANIA (RPCO_COD, RPCP_NOMBRE, RPCO_SERVIDOR, RPCO_ACTIVA) VALUES "
        "('002', 'COMERCIAL NORTE', ?, 'S')",
        {e.inst.servidor()});
    conf("INVENTARIO", "ARTICULOS", "REPLICAR CAMBIOS EN ARTICULOS", "SI");
    conf("INVENTARIO", "ARTICULOS", "NOMBRE DE USUARIO PARA REPLICACION DE ARTICULOS", "CAJERO");
    otra.conectar(e.inst.servidor() + "/datos/002/ketrova.fdb", "CAJERO", "local");
    e.dm->principal().es_administrador = true;
    instalar_envios_articulo(&envios);
  }
  void TearDown() override { instalar_envios_articulo(nullptr); }

  Attachment otra;
  Grabador envios{
      [this] { return valor_unico(otra, "SELECT ARTI_DESCORTA FROM ARTICULO WHERE ARTI_COD = '2001'").toString(); }};
};

TEST_F(Edicion, OrdenDelGrabadoYSoloLasColumnasCambiadas) {
  auto* ds = articulo_ds("2001");
  EdicionArticulo ed;
  ed.articulo = ds;
  ed.modulo_acceso = "CAJA";
  ed.des_inicial = ds->texto("ARTI_DES");
  ed.grupo_inicial = "02";
  ed.marca_inicial = "RDV";
  ds->editar();
  ds->set_valor("ARTI_DESCORTA", "COLA 400");
  // Meanwhile a satellite window changed the price: the save keeps it, and the other company gets it.
  sql("UPDATE ARTICULO SET ARTI_PRECIO = 2777 WHERE ARTI_COD = '2001'");
  // The shop has the product already and its description did not change: no update there.
  sql("UPDATE ARTICULO SET ARTI_IDTIENDA = 55 WHERE ARTI_COD = '2001'");
  conf("INVENTARIO", "ARTICULOS", "INCLUIR PRECIO MINIMO EN LA REPLICACION DEL ARTICULO", "SI");
  EXPECT_EQ(fdmArt->grabe_articulo_editado(ed), Grabacion::Grabado);
  EXPECT_EQ(uno("SELECT ARTI_PRECIO FROM ARTICULO WHERE ARTI_COD = '2001'").value<Decimal>(), d("2777"));
  EXPECT_EQ(uno("SELECT ARTI_DESCORTA FROM ARTICULO WHERE ARTI_COD = '2001'").toString(), "COLA 400");
  EXPECT_EQ(valor_unico(otra, "SELECT ARTI_PRECIO FROM ARTICULO WHERE ARTI_COD = '2001'").value<Decimal>(), d("2777"));
  EXPECT_EQ(envios.orden, QStringList({"wms 2001 COLA 400"}));

  // A new description: the shop is told before the other companies get it.
  ds->editar();
  ds->set_valor("ARTI_DES", "GASEOSA COLA 400");
  ds->set_valor("ARTI_DESCORTA", "COLA");
  envios.orden.clear();
  EXPECT_EQ(fdmArt->grabe_articulo_editado(ed), Grabacion::Grabado);
  EXPECT_EQ(envios.orden, QStringList({"actualizar 2001 COLA 400", "wms 2001 COLA"}));
  EXPECT_TRUE(cajas().isEmpty());
}

TEST_F(Edicion, RehusadoSinAccesoYRecordatorios) {
  e.dm->principal().es_administrador = false;
  sql("DELETE FROM ACCESO_USUARIO WHERE USER_COD = 'CAJERO' AND ACUS_MODULO = 'CAJA' AND ACUS_OPCION = 0");
  auto* ds = articulo_ds("2001");
  EdicionArticulo ed{ds, "CAJA", "GASEOSA COLA X 400 ML", "02", "RDV", {}};
  ds->editar();
  ds->set_valor("ARTI_DESCORTA", "NO VA");
  EXPECT_EQ(fdmArt->grabe_articulo_editado(ed), Grabacion::Rehusado);
  EXPECT_EQ(cajas(), QStringList({"Acceso no permitido. NO se grabarán los cambios."}));
  EXPECT_EQ(uno("SELECT ARTI_DESCORTA FROM ARTICULO WHERE ARTI_COD = '2001'").toString(), "GASEOSA 400");
  EXPECT_EQ(ds->texto("ARTI_DESCORTA"), "GASEOSA 400");
  EXPECT_TRUE(envios.orden.isEmpty());

  // The medication reminders tell what is missing and the save goes on.
  e.dm->principal().es_administrador = true;
  conf("INVENTARIO", "ARTICULOS", "DATOS DE CONTROL DE MEDICAMENTOS OBLIGATORIOS", "SI");
  struct Caso {
    QVariant nivel;
    const char *invima_riesgo, *atc, *mensaje;
  };
  for (const auto& c : {Caso{QVariant(), "", "", "Debe indicar el nivel de riesgo"},
                        Caso{2, "", "", "Debe indicar el código de riesgo del INVIMA"},
                        Caso{2, "R2", "", "Debe indicar el código ATC del artículo"}}) {
    olvidar_mensajes();
    ds->editar();
    ds->set_valor("ARTI_INVIMA", "INVIMA2026M-001");
    ds->set_valor("ARTI_NIVRIES", c.nivel);
    ds->set_valor("ARTI_INVRIES", c.invima_riesgo);
    ds->set_valor("ARTI_CODATC", c.atc);
    EXPECT_EQ(fdmArt->grabe_articulo_editado(ed), Grabacion::Grabado);
    EXPECT_EQ(cajas(), QStringList({c.mensaje}));
  }
  EXPECT_EQ(uno("SELECT ARTI_INVRIES FROM ARTICULO WHERE ARTI_COD = '2001'").toString(), "R2");
}

TEST_F(Maestro, SeleccionDeVariosYVecinos) {
  const int lote = fdmArt->consolide_articulos({"2002", "1001"});
  const int otro = fdmArt->consolide_articulos({"3001"});
  EXPECT_NE(lote, otro);
  QStringList filas_lote;
  for (const auto& f : filas(e.dm->Ketrova,
                             "SELECT CONA_ITEM, ARTI_COD, CONA_CODPROV FROM CONSOLIDE_ARTICULOS WHERE CONA_ID = ? "
                             "ORDER BY CONA_ITEM",
                             {lote}))
    filas_lote << f[0].toString() + " " + f[1].toString() + " " + f[2].toString();
  EXPECT_EQ(filas_lote, QStringList({"0 2002 2002", "1 1001 1001"}));

  // By description, articles of equal description follow one another by code.
  articulo("2101");
  articulo("2102");
  sql("UPDATE ARTICULO SET ARTI_DES = 'GASEOSA COLA X 400 ML' WHERE ARTI_COD IN ('2101', '2102')");
  const QString des = "GASEOSA COLA X 400 ML";
  EXPECT_EQ(fdmArt->articulo_vecino("2001", des, false, true), "2101");
  EXPECT_EQ(fdmArt->articulo_vecino("2101", des, false, true), "2102");
  EXPECT_EQ(fdmArt->articulo_vecino("2102", des, false, false), "2101");
  EXPECT_EQ(fdmArt->articulo_vecino("2101", des, false, false), "2001");
  EXPECT_EQ(fdmArt->articulo_vecino("2001", des, true, true), "2002");
  EXPECT_EQ(fdmArt->articulo_vecino("9001", "", true, true), "");
}

}  // namespace
}  // namespace kv::test
