// The supplier record's store (third party, supplier row and contacts in one transaction under PROV_VERSION), a
// failure at each of its tables, two desks creating one NIT on the server, the "marcar como proveedor" answer, the
// deletion of a supplier with and without documents, and the copy of a stored
// supplier to the REPLICA_COMPRAS companies (on the Firebird server on 127.0.0.1; a closed port; a company without
// the supplier's group).
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <thread>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/proveedores.h"
#include "data/replica.h"
#include "platform/secretos.h"
#include "tests/support/bloqueos.h"
#include "tests/support/entorno.h"

namespace prov = kv::proveedores;
using kv::test::Entorno;
using kv::test::InstalacionPrueba;

namespace {

// A new supplier typed into the record: a legal person of group 01 with `contactos` contacts.
void nuevo_proveedor(prov::RegistroProveedor& r, const QString& nit, const QString& nombre, int contactos = 0) {
  prov::abrir_registro_proveedor(r, "0");
  r.tercero->agregar();
  prov::defectos_tercero_proveedor(*r.tercero, "", "");
  r.tercero->set_valor("TERC_NIT", nit);
  r.tercero->set_valor("TERC_NOM", nombre);
  r.tercero->grabar();
  r.proveedor->agregar();
  prov::defectos_fila_proveedor(*r.proveedor, nit, "01");
  r.proveedor->grabar();
  for (int i = 1; i <= contactos; ++i) {
    r.contactos->agregar();
    r.contactos->set_valor("TERC_NIT", nit);
    r.contactos->set_valor("TECC_ITEM", i);
    r.contactos->set_valor("TECC_NOMBRE", QString("CONTACTO %1").arg(i));
    r.contactos->set_valor("TECC_CARGO", "COMPRAS");
    r.contactos->grabar();
  }
}

class RegistroProveedorTest : public ::testing::Test {
 protected:
  explicit RegistroProveedorTest(InstalacionPrueba::Modo modo = InstalacionPrueba::Modo::Embebido) : e(modo) {}
  void SetUp() override {
    if (e.inst.modo() == InstalacionPrueba::Modo::Servidor) KV_REQUIERE_SERVIDOR();
    e.conectar("CAJERO");
    kv::crear_modulos_datos(e.dm.get());
    r = prov::crear_registro_proveedor(&dueno);
  }
  int cuenta(const QString& sql, const QVariantList& p = {}) { return kv::valor_unico(fdm->Ketrova, sql, p).toInt(); }

  Entorno e;
  QObject dueno;
  prov::RegistroProveedor r;
};

TEST_F(RegistroProveedorTest, GrabaLasTresTablasJuntasYDejaSuAuditoria) {
  nuevo_proveedor(r, "900555001", "DISTRIBUIDORA ANDINA SAS", 3);
  ASSERT_EQ(prov::grabar_proveedor(fdm->Ketrova, r), prov::GrabacionProveedor::Grabado);
  EXPECT_EQ(kv::valor_unico(fdm->Ketrova,
                            "SELECT T.TERC_PROV || P.GRPR_COD || P.PROV_COD || P.PROV_VERSION FROM TERCEROS T "
                            "JOIN PROVEEDORES P ON P.TERC_NIT = T.TERC_NIT WHERE T.TERC_NIT = '900555001'")
                .toString(),
            "S01900555001"
            "0");
  EXPECT_EQ(cuenta("SELECT COUNT(*) FROM TERCEROS_CONTACTOS WHERE TERC_NIT = '900555001'"), 3);
  EXPECT_EQ(cuenta("SELECT COUNT(*) FROM AUDITORIA WHERE TIDO_COD = 104 AND AUDI_COD = '900555001' AND "
                   "AUDI_OPER = 'I'"),
            1);

  // Stored again from the record as read: the version goes up and the audit says 'U'.
  prov::abrir_registro_proveedor(r, "900555001");
  r.proveedor->editar();
  r.proveedor->set_valor("PROV_DIASPAGO", 30);
  ASSERT_EQ(prov::grabar_proveedor(fdm->Ketrova, r), prov::GrabacionProveedor::Grabado);
  EXPECT_EQ(cuenta("SELECT PROV_VERSION * 100 + PROV_DIASPAGO FROM PROVEEDORES WHERE TERC_NIT = '900555001'"), 130);
  EXPECT_GE(cuenta("SELECT COUNT(*) FROM AUDITORIA WHERE TIDO_COD = 104 AND AUDI_COD = '900555001' AND "
                   "AUDI_OPER = 'U'"),
            1);
}

// A refusal at any table stores nothing of the other two and keeps every change pending for a second F2.
TEST_F(RegistroProveedorTest, UnRechazoEnCualquierTablaNoGuardaNada) {
  for (const char* tabla : {"TERCEROS", "PROVEEDORES", "TERCEROS_CONTACTOS"}) {
    SCOPED_TRACE(tabla);
    e.dialogos.limpiar_registro();
    e.como_dueno({QString("CREATE EXCEPTION PRUEBA_RECHAZO 'rechazado por la prueba'"),
                  QString("CREATE TRIGGER PRUEBA_RECHAZO_BI FOR %1 BEFORE INSERT AS BEGIN "
                          "EXCEPTION PRUEBA_RECHAZO; END")
                      .arg(tabla)});
    nuevo_proveedor(r, "900555002", "FERRETERIA EL TORNILLO", 2);
    EXPECT_EQ(prov::grabar_proveedor(fdm->Ketrova, r), prov::GrabacionProveedor::Rechazado);
    EXPECT_FALSE(e.dialogos.registro().empty());
    for (const char* t : {"TERCEROS", "PROVEEDORES", "TERCEROS_CONTACTOS"})
      EXPECT_EQ(cuenta(QString("SELECT COUNT(*) FROM %1 WHERE TERC_NIT = '900555002'").arg(t)), 0) << t;
    EXPECT_GT(r.tercero->cambios_pendientes() + r.proveedor->cambios_pendientes(), 0);
    e.como_dueno({"DROP TRIGGER PRUEBA_RECHAZO_BI", "DROP EXCEPTION PRUEBA_RECHAZO"});
    EXPECT_EQ(prov::grabar_proveedor(fdm->Ketrova, r), prov::GrabacionProveedor::Grabado);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM TERCEROS_CONTACTOS WHERE TERC_NIT = '900555002'"), 2);
    kv::ejecutar(fdm->Ketrova, "DELETE FROM TERCEROS WHERE TERC_NIT = '900555002'");
  }
}

TEST_F(RegistroProveedorTest, OtroPuestoLoGraboAntesSeAvisaSinGrabar) {
  prov::abrir_registro_proveedor(r, "805017300");
  r.tercero->editar();
  r.tercero->set_valor("TERC_TEL", "602 5550000");
  kv::ejecutar(fdm->Ketrova, "UPDATE PROVEEDORES SET PROV_VERSION = PROV_VERSION + 1 WHERE TERC_NIT = '805017300'");
  EXPECT_EQ(prov::grabar_proveedor(fdm->Ketrova, r), prov::GrabacionProveedor::Recargar);
  EXPECT_TRUE(e.dialogos.vio(prov::mensaje_recargar_proveedor()));
  EXPECT_EQ(cuenta("SELECT COUNT(*) FROM TERCEROS WHERE TERC_NIT = '805017300' AND TERC_TEL = '602 5550000'"), 0);

  // A NIT stored meanwhile by another desk's new supplier: the Part's words, not the engine's.
  nuevo_proveedor(r, "805017300", "OTRO NOMBRE");
  e.dialogos.limpiar_registro();
  EXPECT_EQ(prov::grabar_proveedor(fdm->Ketrova, r), prov::GrabacionProveedor::Duplicado);
  EXPECT_EQ(e.dialogos.textos(), QStringList{prov::kProveedorRegistrado});
}

TEST_F(RegistroProveedorTest, MarcarComoProveedorUnClienteConElGrupo) {
  ASSERT_EQ(cuenta("SELECT COUNT(*) FROM PROVEEDORES WHERE TERC_NIT = '800123456'"), 0);
  ASSERT_TRUE(prov::marcar_como_proveedor(fdm->Ketrova, "800123456", "02"));
  EXPECT_EQ(kv::valor_unico(fdm->Ketrova,
                            "SELECT T.TERC_PROV || T.TERC_CLIE || P.GRPR_COD || P.PROV_SIMPLIFICADO FROM TERCEROS T "
                            "JOIN PROVEEDORES P ON P.TERC_NIT = T.TERC_NIT WHERE T.TERC_NIT = '800123456'")
                .toString(),
            "SS02N");
  // Twice: the database refuses the second supplier row and the third party stays as the first answer left it.
  EXPECT_FALSE(prov::marcar_como_proveedor(fdm->Ketrova, "800123456", "01"));
  EXPECT_EQ(cuenta("SELECT COUNT(*) FROM PROVEEDORES WHERE TERC_NIT = '800123456' AND GRPR_COD = '02'"), 1);
}

TEST_F(RegistroProveedorTest, BorrarSinDocumentosSeLlevaSuFilaYConDocumentosSeRechaza) {
  nuevo_proveedor(r, "900555003", "PROVEEDOR SIN DOCUMENTOS", 1);
  ASSERT_EQ(prov::grabar_proveedor(fdm->Ketrova, r), prov::GrabacionProveedor::Grabado);
  EXPECT_TRUE(prov::borrar_tercero(fdm->Ketrova, "900555003"));
  for (const char* t : {"TERCEROS", "PROVEEDORES", "TERCEROS_CONTACTOS"})
    EXPECT_EQ(cuenta(QString("SELECT COUNT(*) FROM %1 WHERE TERC_NIT = '900555003'").arg(t)), 0) << t;

  const QString con_documentos =
      kv::valor_unico(fdm->Ketrova, "SELECT FIRST 1 TERC_NIT FROM FACTURAS_COMPRA ORDER BY FACO_ID").toString();
  ASSERT_FALSE(con_documentos.isEmpty());
  e.dialogos.limpiar_registro();
  EXPECT_FALSE(prov::borrar_tercero(fdm->Ketrova, con_documentos));
  EXPECT_FALSE(e.dialogos.registro().empty());
  EXPECT_EQ(cuenta("SELECT COUNT(*) FROM TERCEROS WHERE TERC_NIT = ?", {con_documentos}), 1);
}

// --- two desks and the copies, on the server --------------------------------------------------------------------

class ProveedorServidor : public RegistroProveedorTest {
 protected:
  ProveedorServidor() : RegistroProveedorTest(InstalacionPrueba::Modo::Servidor) {}
};

// Two desks type the same new NIT: the second one's F2 waits for the first's lock; when the first commits the
// second is told the supplier exists, when it rolls back the second stores it.
TEST_F(ProveedorServidor, DosPuestosUnNit) {
  kv::Attachment otra;
  otra.conectar(e.dm->Ketrova.ruta(), "CAJERO", e.clave("CAJERO"));
  for (bool confirma : {true, false}) {
    SCOPED_TRACE(confirma);
    e.dialogos.limpiar_registro();
    const QString nit = confirma ? "900555010" : "900555011";
    nuevo_proveedor(r, nit, "DESDE ESTE PUESTO");
    auto t = std::make_unique<kv::Transaction>(otra);
    kv::ejecutar(*t, "INSERT INTO TERCEROS (TERC_NIT, TERC_NOM, TERC_PROV) VALUES (?, 'DESDE EL OTRO', 'S')", {nit});
    std::thread fin([&] {
      EXPECT_TRUE(kv::test::espera_otro_bloqueado(otra));
      confirma ? t->commit() : t->rollback();
    });
    const auto g = prov::grabar_proveedor(fdm->Ketrova, r);
    fin.join();
    const QString nombre =
        kv::valor_unico(fdm->Ketrova, "SELECT TERC_NOM FROM TERCEROS WHERE TERC_NIT = ?", {nit}).toString();
    if (confirma) {
      EXPECT_EQ(g, prov::GrabacionProveedor::Duplicado);
      EXPECT_EQ(e.dialogos.textos(), QStringList{prov::kProveedorRegistrado});
      EXPECT_EQ(nombre, "DESDE EL OTRO");
      EXPECT_EQ(cuenta("SELECT COUNT(*) FROM PROVEEDORES WHERE TERC_NIT = ?", {nit}), 0);
    } else {
      EXPECT_EQ(g, prov::GrabacionProveedor::Grabado);
      EXPECT_EQ(nombre, "DESDE ESTE PUESTO");
    }
  }
}

class CopiaProveedor : public ProveedorServidor {
 protected:
  void SetUp() override {
    ProveedorServidor::SetUp();
    if (IsSkipped()) return;
    e.inst.agregar_compania("002");
    e.inst.agregar_compania("003");
    kv::ejecutar(fdm->Ketrova,
                 "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
                 "VALUES ('INVENTARIO', 'ARTICULOS', 'NOMBRE DE USUARIO PARA REPLICACION DE ARTICULOS', 'ADMIN')");
    fdm->cargue_configuracion();
    kv::secretos().guardar("REPLICACION", "CLAVE", e.clave("ADMIN"));
    kv::ejecutar(fdm->Ketrova, "DELETE FROM REPLICA_COMPRAS");
    for (const char* c : {"002", "003"}) {
      cias[c] = std::make_unique<kv::Attachment>();
      cias[c]->conectar(e.inst.servidor() + "/datos/" + c + "/ketrova.fdb", "ADMIN", e.clave("ADMIN"));
    }
  }
  void TearDown() override {
    kv::cerrar_conexiones_replica();
    cias.clear();
  }
  void destino(const char* cod, const QString& servidor, const char* pref = "FC") {
    kv::ejecutar(fdm->Ketrova,
                 "INSERT INTO REPLICA_COMPRAS (RPCM_COD, RPCM_PREF, RPCM_NOMBRE, RPCM_SERVIDOR, RPCM_PREDDES) "
                 "VALUES (?, ?, ?, ?, 'XX')",
                 {cod, pref, QString("RELACIONADA ") + cod, servidor});
  }
  QStringList cola() {
    QStringList r;
    for (const auto& f : kv::filas(
             fdm->Ketrova, "SELECT RPAE_CIA, RPAE_TIPO, ARTI_COD FROM REPLICA_ARTICULO_ESTADO ORDER BY RPAE_CONS"))
      r << QStringList{f[0].toString().trimmed(), f[1].toString(), f[2].toString().trimmed()}.join(" ");
    return r;
  }
  // The supplier 900555020 stored here: a natural person with an empty anniversary, withholding percentages left
  // empty and no payment days, a self-withholding account.
  void guardar_proveedor(const QString& grupo = "01") {
    nuevo_proveedor(r, "900555020", "PEREZ  JUAN ");
    r.tercero->editar();
    r.tercero->set_valor("TERC_TIPOID", "C");
    r.tercero->set_valor("TERC_APELLIDO1", "PEREZ");
    r.tercero->set_valor("TERC_NOMBRE1", "JUAN");
    r.tercero->grabar();
    r.proveedor->editar();
    r.proveedor->set_valor("GRPR_COD", grupo);
    r.proveedor->set_valor("PROV_RETEFTE", QVariant());
    r.proveedor->set_valor("PROV_RTCREE", QVariant());
    r.proveedor->set_valor("PROV_CTARTCREE", "236575");
    r.proveedor->grabar();
    ASSERT_EQ(prov::grabar_proveedor(fdm->Ketrova, r), prov::GrabacionProveedor::Grabado);
  }

  std::map<QString, std::unique_ptr<kv::Attachment>> cias;
};

TEST_F(CopiaProveedor, SinCompaniasNoPasaNada) {
  guardar_proveedor();
  const auto res = prov::replique_proveedor("900555020");
  EXPECT_TRUE(res.actualizadas.isEmpty());
  EXPECT_TRUE(res.encoladas.isEmpty());
  EXPECT_TRUE(e.dialogos.registro().empty());
  EXPECT_EQ(cuenta("SELECT COUNT(*) FROM REPLICA_ARTICULO_ESTADO"), 0);
}

// Company 002 listed under two prefixes gets the supplier once, with its values as stored here: empty
// percentages as 0, no payment days as null, the self-withholding account; 004 behind a closed port is queued
// and named, and the copy goes on.
TEST_F(CopiaProveedor, DosCompaniasUnaInalcanzable) {
  guardar_proveedor();
  destino("002", e.inst.servidor(), "FC");
  destino("002", e.inst.servidor(), "DC");
  destino("004", "127.0.0.1/1:" + e.inst.directorio());
  const auto res = prov::replique_proveedor("900555020");
  EXPECT_EQ(res.actualizadas, QStringList{"002"});
  EXPECT_EQ(res.encoladas, QStringList{"004"});
  EXPECT_EQ(cola(), QStringList{"004 T 900555020"});
  EXPECT_TRUE(e.dialogos.vio("No se pudo entablar la conexión con RELACIONADA 004"))
      << e.dialogos.textos().join(" | ").toStdString();
  const auto t = kv::filas(*cias["002"],
                           "SELECT TERC_NOM, TERC_TIPOID, TERC_APELLIDO1, TERC_NOMBRE1, TERC_NOMBRE2, TERC_ANIV, "
                           "TERC_PROV, TERC_DV FROM TERCEROS WHERE TERC_NIT = '900555020'");
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0][0].toString(), "PEREZ  JUAN ");
  EXPECT_EQ(t[0][1].toString().trimmed(), "C");
  EXPECT_EQ(t[0][2].toString(), "PEREZ");
  EXPECT_EQ(t[0][4].toString(), "") << "an empty text goes as an empty string";
  EXPECT_FALSE(t[0][4].isNull());
  EXPECT_TRUE(t[0][5].isNull());
  EXPECT_EQ(t[0][6].toString(), "S");
  EXPECT_EQ(t[0][7], kv::valor_unico(fdm->Ketrova, "SELECT TERC_DV FROM TERCEROS WHERE TERC_NIT = '900555020'"));
  const auto p = kv::filas(*cias["002"],
                           "SELECT GRPR_COD, PROV_COD, PROV_RETEFTE, PROV_RTCREE, PROV_DIASPAGO, PROV_CTARTCREE, "
                           "PROV_CTAPAGAR FROM PROVEEDORES WHERE TERC_NIT = '900555020'");
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0][0].toString(), "01");
  EXPECT_EQ(p[0][1].toString(), "900555020");
  EXPECT_EQ(p[0][2].toDouble(), 0.0);
  EXPECT_FALSE(p[0][2].isNull());
  EXPECT_EQ(p[0][3].toDouble(), 0.0);
  EXPECT_FALSE(p[0][3].isNull());
  EXPECT_TRUE(p[0][4].isNull());
  EXPECT_EQ(p[0][5].toString(), "236575");
  EXPECT_TRUE(p[0][6].isNull());

  // Stored again and copied: the company's row is updated, not doubled.
  kv::ejecutar(fdm->Ketrova, "UPDATE PROVEEDORES SET PROV_DIASPAGO = 45 WHERE TERC_NIT = '900555020'");
  prov::replique_proveedor("900555020");
  EXPECT_EQ(kv::valor_unico(*cias["002"], "SELECT LIST(PROV_DIASPAGO) FROM PROVEEDORES WHERE TERC_NIT = '900555020'")
                .toString(),
            "45");
}

// A company without the supplier's group refuses the copy: it keeps nothing of it (not even the third party),
// is queued and said, and the next company still gets it.
TEST_F(CopiaProveedor, UnaCompaniaSinElGrupoRehusaYLaSiguienteRecibe) {
  kv::ejecutar(fdm->Ketrova, "INSERT INTO GRUPOS_PROVEEDORES (GRPR_COD, GRPR_NOM) VALUES ('09', 'NUEVO')");
  kv::ejecutar(*cias["003"], "INSERT INTO GRUPOS_PROVEEDORES (GRPR_COD, GRPR_NOM) VALUES ('09', 'NUEVO')");
  guardar_proveedor("09");
  destino("002", e.inst.servidor());
  destino("003", e.inst.servidor());
  const auto res = prov::replique_proveedor("900555020");
  EXPECT_EQ(res.encoladas, QStringList{"002"});
  EXPECT_EQ(res.actualizadas, QStringList{"003"});
  EXPECT_EQ(cola(), QStringList{"002 T 900555020"});
  EXPECT_TRUE(e.dialogos.vio("No se pudo actualizar la información en la compañia RELACIONADA 002"))
      << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(kv::valor_unico(*cias["002"], "SELECT COUNT(*) FROM TERCEROS WHERE TERC_NIT = '900555020'").toInt(), 0);
  EXPECT_EQ(kv::valor_unico(*cias["003"], "SELECT GRPR_COD FROM PROVEEDORES WHERE TERC_NIT = '900555020'").toString(),
            "09");
}

// A company code that is no plain code never becomes part of a path: queued and said, nothing opened.
TEST_F(CopiaProveedor, UnCodigoQueNoEsCodigoNoLlegaAUnaRuta) {
  guardar_proveedor();
  destino("../", e.inst.servidor());
  const auto res = prov::replique_proveedor("900555020");
  EXPECT_EQ(res.encoladas, QStringList{"../"});
  EXPECT_TRUE(res.actualizadas.isEmpty());
}

}  // namespace
