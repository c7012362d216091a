// The imports, production, inventory, purchases and payables modules on the demo company: carrier and bonded
// warehouse names, the resource check of the gift basket (5001) with each configured action, its
// consolidation rows replaced by the next check and gone when the program ends, and the interface choice over
// the areas' own tables.
#include <gtest/gtest.h>

#include "data/barra_estado.h"
#include "data/dm.h"
#include "data/dmimport.h"
#include "data/dmpro.h"
#include "data/modulos.h"
#include "tests/support/entorno.h"

using kv::Decimal;
using kv::test::Entorno;

namespace {

// Checks names, resource shortages and interface choices in the imports, production, inventory,
// purchases and payables modules. The fixture connects, creates the modules and empties the
// holiday calendar; its helpers then change the configured action and count the consolidation rows
// stored under an id. A resource check returns whether the work may go on, and also leaves its
// shortages in CValdisponrec, its rows in the database under a fresh id, and perhaps a dialog or
// status-bar text. The plain check and the grid check keep separate ids, so tests can run both
// side by side.
class ModulosProduccion : public ::testing::Test {
 protected:
  void SetUp() override {
    e.conectar();
    kv::crear_modulos_datos(e.dm.get());
    // Every day is a working day here, so that the demo's holidays never decide a case.
    sql("DELETE FROM CALENDARIO_NOHABIL");
  }
  void sql(const QString& texto, const QVariantList& p = {}) { kv::ejecutar(e.dm->Ketrova, texto, p); }
  // Counts the rows a check stored under its id; 0 means that they have been deleted.
  int contar(int id) {
    return kv::valor_unico(e.dm->Ketrova, "SELECT COUNT(*) FROM PROD_PLANPROD_CONSOLIDADO WHERE PRCOP_USO_CONSEC = ?",
                           {id})
        .toInt();
  }
  // Sets what the program does on a shortage. MATCHING on the three key columns updates the
  // property if it exists and inserts it if not, and the reload makes the modules see the new
  // value.
  void accion(const QString& valor) {
    sql("UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
        "VALUES ('PRODUCCION', 'DOCUMENTOS', 'ACCION A TOMAR SI EL RECURSO ES INSUFICIENTE', ?) "
        "MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
        {valor});
    e.dm->cargue_configuracion();
  }

  Entorno e;
  // Read once per test, so the date passed to the check and the date expected in its message agree
  // even if midnight passes in between.
  const QDate hoy = QDate::currentDate();
};

TEST_F(ModulosProduccion, NombresDeTransportadoresYDepositos) {
  // A carrier row whose third party is no longer flagged, and a bonded-warehouse code of a plain supplier.
  sql("INSERT INTO TERCEROS (TERC_NIT, TERC_TIPOID, TERC_NOM, TERC_TRANS) VALUES ('900444555', '31', 'EX CARRIER', "
      "'N')");
  sql("INSERT INTO TRANSPORTADORES_INTERNAC (TERC_NIT) VALUES ('900444555')");
  sql("INSERT INTO DEPOSITOS (DETO_COD, TERC_NIT) VALUES (55, '900111222')");

  // A name is expected just for a third party currently flagged as carrier. 900444555 has a row in
  // TRANSPORTADORES_INTERNAC, but TERC_TRANS is 'N', so that row alone is not enough.
  struct Transportador {
    QString nit, nombre;
  } transportadores[] = {
      {"900333444", "TRANSPORTES INTERNACIONALES DEL CARIBE S.A.S."},
      {"900111222", ""},  // a supplier, no carrier
      {"900444555", ""},  // its flag was cleared
      {"900777888", ""},  // the bonded warehouse
      {"123", ""},
  };
  for (const auto& t : transportadores)
    EXPECT_EQ(fdmimport->nombre_transportador(t.nit), t.nombre) << t.nit.toStdString();

  // guardado is the code the module must hold after the look-up. A failed one resets it to 0, as
  // 999 does after 1207, and the final 1207 shows that a valid code is accepted again after
  // failures.
  struct Deposito {
    int codigo;
    QString nombre;
    int guardado;
  } depositos[] = {
      {1207, "DEPOSITO ADUANERO ZONA FRANCA BOGOTA S.A.", 1207},
      {999, "", 0},
      {55, "", 0},  // its third party is no bonded warehouse
      {1207, "DEPOSITO ADUANERO ZONA FRANCA BOGOTA S.A.", 1207},
  };
  for (const auto& d : depositos) {
    EXPECT_EQ(fdmimport->nombre_deposito(d.codigo), d.nombre) << d.codigo;
    EXPECT_EQ(fdmimport->codigo_deposito, d.guardado) << d.codigo;
  }

  // One record in each, although this test added the carrier row 900444555 and the warehouse code
  // 55: neither qualifies.
  fdmimport->CTerceros->abrir();
  fdmimport->Cdepositos->abrir();
  EXPECT_EQ(fdmimport->CTerceros->registros(), 1);
  EXPECT_EQ(fdmimport->Cdepositos->registros(), 1);
}

TEST_F(ModulosProduccion, AccionSegunConfiguracionCuandoFaltanRecursos) {
  // Messages are compared whole, so the exact spelling and the trailing space count; the grid's
  // version appends the date straight after that space.
  const QString aviso = "El artículo 5001 No cuenta con los recursos sufientes para ser programado ";
  const QString con_fecha = aviso + "en la fecha " + hoy.toString("yyyy/MM/dd");
  // A quantity of 100000 exceeds the demo's resources and 1 does not. On a shortage just PROHIBIR
  // returns false; AVISAR writes to the status bar, AVISARG opens a message box, and an empty or
  // unknown action passes silently. grilla selects the grid check, whose message box adds the date
  // while its status-bar text does not.
  struct Caso {
    QString accion;
    bool grilla;
    int cantidad;
    bool resultado;
    QString mensaje;  // in a message box
    bool barra;       // the short text as a status-bar warning
  } casos[] = {
      {"AVISAR", false, 100000, true, {}, true},         {"AVISARG", false, 100000, true, aviso, false},
      {"PROHIBIR", false, 100000, false, aviso, false},  {"", false, 100000, true, {}, false},
      {"OTRA", false, 100000, true, {}, false},          {"AVISAR", true, 100000, true, {}, true},
      {"AVISARG", true, 100000, true, con_fecha, false}, {"PROHIBIR", true, 100000, false, con_fecha, false},
      {"PROHIBIR", false, 1, true, {}, false},           {"PROHIBIR", true, 1, true, {}, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(QString("%1 %2 %3").arg(c.accion).arg(c.grilla).arg(c.cantidad).toStdString());
    accion(c.accion);
    e.dialogos.limpiar_registro();
    // Expires the status-bar text of the previous case. Otherwise the AVISARG case, which expects
    // an empty bar, would still read the warning left by AVISAR.
    e.dm->barra()->timer_vencido();
    const bool r = c.grilla ? fdmpro->recurso_insuficiente_grilla("5001", "UND", Decimal(c.cantidad), hoy)
                            : fdmpro->recurso_insuficiente("5001", "UND", Decimal(c.cantidad), hoy);
    EXPECT_EQ(r, c.resultado);
    // An empty mensaje means no dialog at all, so a shortage shown in the status bar must not open
    // a box as well.
    if (c.mensaje.isEmpty()) {
      EXPECT_TRUE(e.dialogos.registro().empty());
    } else {
      ASSERT_EQ(e.dialogos.registro().size(), 1u);
      EXPECT_EQ(e.dialogos.registro()[0].texto, c.mensaje);
    }
    EXPECT_EQ(e.dm->barra()->texto(), c.barra ? "Advertencia: " + aviso : QString());
  }
}

TEST_F(ModulosProduccion, LoQueFaltaQuedaEnElConjuntoDeLaVerificacion) {
  // With no action configured the check returns true even on a shortage, so the missing resources
  // can be seen just in CValdisponrec.
  accion("");
  EXPECT_TRUE(fdmpro->recurso_insuficiente("5001", "UND", Decimal(1), hoy));
  EXPECT_TRUE(fdmpro->CValdisponrec->vacio());
  // The same article with a larger quantity: the dataset found empty after the first check now
  // holds a row per missing resource.
  EXPECT_TRUE(fdmpro->recurso_insuficiente("5001", "UND", Decimal(100000), hoy));
  QStringList faltan;
  for (int i = 0; i < fdmpro->CValdisponrec->registros(); ++i)
    faltan << fdmpro->CValdisponrec->valor(i, "RECURSO").toString().trimmed();
  // Six of the basket's seven resources, compared in order: four of the five components, then the
  // machine and the packer.
  EXPECT_EQ(faltan, QStringList({"1001", "1002", "1003", "2001", "MAQ-001", "1"})) << "the bag has no stock control";
  // An empty article returns false even under the empty action, which lets real shortages pass.
  EXPECT_FALSE(fdmpro->recurso_insuficiente("", "UND", Decimal(1), hoy)) << "no article";
}

TEST_F(ModulosProduccion, CadaVerificacionReemplazaSusFilasYSalirLasBorra) {
  accion("");
  fdmpro->recurso_insuficiente("5001", "UND", Decimal(10), hoy);
  // The id of the latest plain check. It is asserted nonzero because the counts below mean nothing
  // without a real id.
  const int primero = fdmpro->consolidado();
  ASSERT_NE(primero, 0);
  EXPECT_EQ(contar(primero), 7) << "five components, the sealer and the packer";
  // The grid check files its rows under an id of its own, to be compared after the next plain
  // check.
  fdmpro->recurso_insuficiente_grilla("5001", "UND", Decimal(3), hoy);
  const int grilla = fdmpro->consolidado_grilla();
  EXPECT_EQ(contar(grilla), 7);

  fdmpro->recurso_insuficiente("5001", "UND", Decimal(20), hoy);
  const int segundo = fdmpro->consolidado();
  // The id must change; with the same one, the counts below could not tell deleted rows from newly
  // written ones.
  EXPECT_NE(segundo, primero);
  EXPECT_EQ(contar(primero), 0) << "the first check's rows go before the second is computed";
  EXPECT_EQ(contar(segundo), 7);
  EXPECT_EQ(contar(grilla), 7) << "the grid keeps its own";

  // A check that fails changes nothing: the previous rows and id stay (one transaction).
  EXPECT_THROW(fdmpro->recurso_insuficiente("5001", "NOEXISTE", Decimal(1), hoy), kv::DbError);
  // The unknown unit makes the check throw after a successful one, so the caller can still rely on
  // the id and the seven rows of the check for 20.
  EXPECT_EQ(fdmpro->consolidado(), segundo);
  EXPECT_EQ(contar(segundo), 7);

  // The program ends: the modules go with the general one, before its connections close.
  e.dm.reset();
  // Destroying the general module also clears the global pointer, so nothing after this point may
  // call fdmpro.
  EXPECT_EQ(fdmpro, nullptr);
  // The program's own connections went with e.dm, so a separate one looks at the database. It
  // counts the whole table, which covers the rows of both the plain and the grid check.
  kv::Attachment att;
  att.conectar(e.inst.ruta_compania(), "CAJERO", e.clave("CAJERO"));
  EXPECT_EQ(kv::valor_unico(att, "SELECT COUNT(*) FROM PROD_PLANPROD_CONSOLIDADO").toInt(), 0);
}

TEST_F(ModulosProduccion, InterfacesDeInventarioComprasCxpYProduccion) {
  // Each area looks in its own table, and the ids differ so that an answer from the wrong table
  // would show. The two purchases rows share prefix FX and differ in type, 137 against 132, so the
  // type has to decide between 6 and 7.
  sql("INSERT INTO INTERFAZ_INVENTARIO (ININ_ID, ININ_NOMBRE, TIDO_COD, PREF_PRE) VALUES (40, 'ENTRADAS', 11, 'EX')");
  sql("INSERT INTO INTERFAZ_COMPRAS (INCO_ID, INCO_NOMBRE, TIDO_COD, PREF_PRE) VALUES (6, 'IMPORTACIONES', 137, 'FX')");
  sql("INSERT INTO INTERFAZ_COMPRAS (INCO_ID, INCO_NOMBRE, TIDO_COD, PREF_PRE) VALUES (7, 'CIERRE', 132, 'FX')");
  sql("INSERT INTO INTERFAZ_CXPAGAR (INCP_ID, INCP_NOMBRE, TIDO_COD, PREF_PRE) VALUES (8, 'NOTAS', 51, '0000')");
  sql("INSERT INTO INTERFAZ_PRODUCCION (INPR_ID, INPR_NOMBRE, TIDO_COD, PREF_PRE) VALUES (9, 'ORDENES', 19, 'OP')");
  EXPECT_EQ(fdmInv->abre_interfaz(11, "EX", true), 40);
  EXPECT_EQ(fdmcmp->abre_interfaz(137, "FX", true), 6);
  EXPECT_EQ(fdmcmp->abre_interfaz(132, "FX", true), 7);
  EXPECT_EQ(fdmcxp->abre_interfaz(51, "0000", true), 8);
  EXPECT_EQ(fdmpro->abre_interfaz(19, "OP", true), 9);
  // Where a single interface matches, it is chosen without asking. This must be checked before the
  // failing look-ups below, which do record dialogs.
  EXPECT_TRUE(e.dialogos.registro().empty());

  // Without an interface, inventory reports it and returns 0, leaving its caller to stop.
  EXPECT_EQ(fdmInv->abre_interfaz(12, "SX", true), 0);
  EXPECT_TRUE(e.dialogos.vio("No se han definido interfaces para el tipo SALIDA con prefijo SX."));
  // Production shows the same kind of message but throws Abortar, so its callers get no 0 to test
  // for.
  EXPECT_THROW(fdmpro->abre_interfaz(20, "EP", true), kv::Abortar) << "production abandons the action";
  EXPECT_TRUE(e.dialogos.vio("No se han definido interfaces para el tipo ENTPROD con prefijo EP."));
}

}  // namespace
