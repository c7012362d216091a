// "Replica Cmp" and "Replica Dev": the purchase invoice FC 000101 and the purchase return DC 000001 copied whole into
// the REPLICA_COMPRAS companies 002 and 003 on the Firebird server on 127.0.0.1 (copies of the demo company), a
// company whose server port is closed queued under its letter. Each case reads what the destination really holds.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <thread>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/replica_documento.h"
#include "platform/secretos.h"
#include "tests/support/entorno.h"

namespace kv::test {
namespace {

struct Clase {
  const char* nombre;
  qlonglong id;
  std::function<ResultadoCopiaFactura(qlonglong)> copiar;
  const char* tabla;
  const char* clave;
  const char* numero;
  const char* lineas;
  const char* anulado;
  const char* vacio;  // a decimal column of the header the case leaves empty
  const char* falta;  // a column the case drops from the destination
  QChar letra;
  QString clave_cola;
};

const Clase kFactura{"factura",
                     1,
                     replique_factura_compra,
                     "FACTURAS_COMPRA",
                     "FACO_ID",
                     "FACO_NUMERO",
                     "FACTURAS_COMPRAS_DETALLE",
                     "FACO_ANULADO",
                     "FACO_FOMENTO",
                     "FACO_FECDOC",
                     'C',
                     "FC000101"};
const Clase kDevolucion{"devolucion",
                        1,
                        replique_devolucion_compra,
                        "DEVOLUCIONES_COMPRAS",
                        "DVCO_ID",
                        "DVCO_NUMERO",
                        "DEVOLUCIONES_COMPRAS_DET",
                        "DVCO_ANULADO",
                        "DVCO_FOMENTO",
                        "DVCO_REMISION",
                        'd',
                        "DC000001"};
const Clase* const kClases[] = {&kFactura, &kDevolucion};

class ReplicaCompras : public ::testing::Test {
 protected:
  explicit ReplicaCompras(InstalacionPrueba::Modo modo = InstalacionPrueba::Modo::Servidor) : modo_(modo), e(modo) {}

  void SetUp() override {
    if (modo_ == InstalacionPrueba::Modo::Servidor) KV_REQUIERE_SERVIDOR();
    e.conectar("CAJERO");
    crear_modulos_datos(e.dm.get());
    e.inst.agregar_compania("002");
    e.inst.agregar_compania("003");
    ejecutar(fdm->Ketrova,
             "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
             "VALUES ('INVENTARIO', 'ARTICULOS', 'NOMBRE DE USUARIO PARA REPLICACION DE ARTICULOS', 'ADMIN')");
    fdm->cargue_configuracion();
    secretos().guardar("REPLICACION", "CLAVE", e.clave("ADMIN"));
    ejecutar(fdm->Ketrova, "DELETE FROM REPLICA_COMPRAS");
    for (const char* c : {"002", "003"}) {
      cias[c] = std::make_unique<Attachment>();
      cias[c]->conectar(e.inst.servidor() + "/datos/" + c + "/ketrova.fdb", "ADMIN", e.clave("ADMIN"));
    }
  }
  void TearDown() override { cias.clear(); }

  void destino(const char* cod, const QString& servidor, const char* pref, const char* prefdes) {
    ejecutar(fdm->Ketrova,
             "INSERT INTO REPLICA_COMPRAS (RPCM_COD, RPCM_PREF, RPCM_NOMBRE, RPCM_SERVIDOR, RPCM_PREDDES) "
             "VALUES (?, ?, 'RELACIONADA', ?, ?)",
             {cod, pref, servidor, prefdes});
  }
  // Both kinds' prefixes to a company under its own destination prefixes.
  void destinos(const char* cod, const char* sufijo) {
    destino(cod, e.inst.servidor(), "FC", (QString("F") + sufijo).toUtf8().constData());
    destino(cod, e.inst.servidor(), "DC", (QString("D") + sufijo).toUtf8().constData());
  }
  QString prefijo_destino(const Clase& k, const char* sufijo) {
    return QString(k.tabla == QString("FACTURAS_COMPRA") ? "F" : "D") + sufijo;
  }
  // The copies of the document's number in a company: key and prefix.
  std::vector<QVariantList> copias(const char* cia, const Clase& k) {
    const QString numero =
        valor_unico(fdm->Ketrova, QString("SELECT %1 FROM %2 WHERE %3 = ?").arg(k.numero, k.tabla, k.clave), {k.id})
            .toString();
    return filas(*cias[cia],
                 QString("SELECT %1, PREF_PRE FROM %2 WHERE %3 = ? AND PREF_PRE NOT IN ('FC', 'DC') ORDER BY %1")
                     .arg(k.clave, k.tabla, k.numero),
                 {numero});
  }
  // A change of a destination's schema, as its owner (the embedded installation's databases).
  void como_dueno_de(const char* cia, const QString& sentencia) {
    Attachment dueno;
    dueno.conectar(e.inst.servidor() + "/datos/" + cia + "/ketrova.fdb", "SYSDBA", "local");
    ejecutar(dueno, sentencia);
  }
  int lineas(const char* cia, const Clase& k, const QVariant& clave) {
    return valor_unico(*cias[cia], QString("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(k.lineas, k.clave), {clave})
        .toInt();
  }
  QStringList cola() {
    QStringList r;
    for (const auto& f : filas(fdm->Ketrova,
                               "SELECT RPAE_CIA, RPAE_TIPO, ARTI_COD, RPAE_ID FROM REPLICA_ARTICULO_ESTADO "
                               "ORDER BY RPAE_CONS"))
      r << QStringList{f[0].toString().trimmed(), f[1].toString(), f[2].toString(), f[3].toString()}.join(" ");
    return r;
  }

  InstalacionPrueba::Modo modo_;
  Entorno e;
  std::map<QString, std::unique_ptr<Attachment>> cias;
};

// The cases that change a destination's schema, which only the databases' owner may: embedded databases.
class ReplicaComprasLocal : public ReplicaCompras {
 protected:
  ReplicaComprasLocal() : ReplicaCompras(InstalacionPrueba::Modo::Embebido) {}
};

// Two companies and one whose server does not answer: each reached company gets the document under its destination
// prefix and a key of its own with every line, every other column as stored here (an empty amount as 0); the closed
// one is queued under the kind's letter and said, and the loop went on. A second press finds the copies under the
// destination prefix and copies nothing again, saying nothing.
TEST_F(ReplicaCompras, DosDestinosYUnoInalcanzable) {
  destinos("002", "2");
  destinos("003", "3");
  destino("004", "127.0.0.1/1:" + e.inst.directorio(), "FC", "F4");
  destino("004", "127.0.0.1/1:" + e.inst.directorio(), "DC", "D4");
  for (const Clase* k : kClases) {
    SCOPED_TRACE(k->nombre);
    e.dialogos.limpiar_registro();
    ejecutar(fdm->Ketrova, QString("UPDATE %1 SET %2 = NULL WHERE %3 = ?").arg(k->tabla, k->vacio, k->clave), {k->id});
    const int propias =
        valor_unico(fdm->Ketrova, QString("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(k->lineas, k->clave), {k->id})
            .toInt();
    ASSERT_GT(propias, 0);
    const ResultadoCopiaFactura r = k->copiar(k->id);
    EXPECT_EQ(r.copiadas.size(), 2) << e.dialogos.textos().join(" | ").toStdString();
    EXPECT_EQ(r.encoladas.size(), 1);
    ASSERT_EQ(e.dialogos.textos().size(), 1);
    EXPECT_TRUE(e.dialogos.textos()[0].startsWith("No se pudo entablar la conexión con 127.0.0.1/1:"));
    for (const char* cia : {"002", "003"}) {
      SCOPED_TRACE(cia);
      const auto c = copias(cia, *k);
      ASSERT_EQ(c.size(), 1u);
      EXPECT_EQ(c[0][1].toString().trimmed(), prefijo_destino(*k, cia == QString("002") ? "2" : "3"));
      EXPECT_EQ(lineas(cia, *k, c[0][0]), propias);
      const QString comparar =
          QString("SELECT TERC_NIT, %1, CAST(%2 AS VARCHAR(30)) FROM %3 WHERE %4 = ?")
              .arg(QString(k->tabla) == "FACTURAS_COMPRA" ? "FACO_TOTAL" : "DVCO_TOTAL", k->vacio, k->tabla, k->clave);
      const auto aqui = filas(fdm->Ketrova, comparar, {k->id});
      const auto alla = filas(*cias[cia], comparar, {c[0][0]});
      EXPECT_EQ(alla[0][0].toString(), aqui[0][0].toString());
      EXPECT_EQ(decimal_de(alla[0][1]), decimal_de(aqui[0][1]));
      EXPECT_EQ(alla[0][2].toString(), "0.0000") << "an empty amount arrives as 0";
    }
    e.dialogos.limpiar_registro();
    ejecutar(fdm->Ketrova, "DELETE FROM REPLICA_COMPRAS WHERE RPCM_COD = '004'");
    const ResultadoCopiaFactura otra = k->copiar(k->id);
    EXPECT_EQ(otra.existentes.size(), 2);
    EXPECT_TRUE(e.dialogos.textos().isEmpty()) << e.dialogos.textos().join(" | ").toStdString();
    for (const char* cia : {"002", "003"}) EXPECT_EQ(copias(cia, *k).size(), 1u);
    destino("004", "127.0.0.1/1:" + e.inst.directorio(), k->tabla == QString("FACTURAS_COMPRA") ? "DC" : "FC", "X4");
  }
  EXPECT_EQ(cola(), QStringList({"004 C FC000101 1", "004 d DC000001 1"}));
}

// What passes over without a copy: no company takes the prefix (silently); a cancelled document is copied as it
// stands, its void mark with it, so the related company holds it cancelled too. A copy made
// before under the source's own prefix is not the destination's, so the copy is made. A column the destination lacks
// is left out, and a document without lines goes as its header alone.
TEST_F(ReplicaComprasLocal, SinDestinoAnuladoColumnaFaltanteYSinLineas) {
  for (const Clase* k : kClases) {
    SCOPED_TRACE(k->nombre);
    e.dialogos.limpiar_registro();
    destino("002", e.inst.servidor(), "XX", "X2");
    EXPECT_TRUE(k->copiar(k->id).copiadas.isEmpty());
    EXPECT_TRUE(e.dialogos.textos().isEmpty());

    destinos("002", "2");
    ejecutar(fdm->Ketrova, QString("UPDATE %1 SET %2 = 'S' WHERE %3 = ?").arg(k->tabla, k->anulado, k->clave), {k->id});
    EXPECT_EQ(k->copiar(k->id).copiadas.size(), 1) << e.dialogos.textos().join(" | ").toStdString();
    EXPECT_TRUE(e.dialogos.textos().isEmpty()) << e.dialogos.textos().join(" | ").toStdString();
    {
      const auto c = copias("002", *k);
      ASSERT_EQ(c.size(), 1u);
      EXPECT_EQ(valor_unico(*cias["002"], QString("SELECT %1 FROM %2 WHERE %3 = ?").arg(k->anulado, k->tabla, k->clave),
                            {c[0][0]})
                    .toString(),
                "S");
      EXPECT_GT(lineas("002", *k, c[0][0]), 0);
      for (const char* tabla : {k->lineas, k->tabla})
        ejecutar(*cias["002"], QString("DELETE FROM %1 WHERE %2 = ?").arg(tabla, k->clave), {c[0][0]});
    }
    ejecutar(fdm->Ketrova, QString("UPDATE %1 SET %2 = 'N' WHERE %3 = ?").arg(k->tabla, k->anulado, k->clave), {k->id});

    como_dueno_de("002", QString("ALTER TABLE %1 DROP %2").arg(k->tabla, k->falta));
    ejecutar(fdm->Ketrova, QString("DELETE FROM %1 WHERE %2 = ?").arg(k->lineas, k->clave), {k->id});
    e.dialogos.limpiar_registro();
    ASSERT_EQ(k->copiar(k->id).copiadas.size(), 1) << e.dialogos.textos().join(" | ").toStdString();
    const auto c = copias("002", *k);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(lineas("002", *k, c[0][0]), 0);
    EXPECT_TRUE(cola().isEmpty());
    ejecutar(fdm->Ketrova, "DELETE FROM REPLICA_COMPRAS");
  }
}

// A destination that refuses the copy (a check of its own on the lines): nothing of the document stays there,
// the refusal is queued and said, and the next company still gets it.
TEST_F(ReplicaComprasLocal, DestinoQueRehusaNoGuardaNadaYSigue) {
  destinos("002", "2");
  destinos("003", "3");
  como_dueno_de("002", "ALTER TABLE DEVOLUCIONES_COMPRAS_DET ADD CONSTRAINT CK_PRUEBA_RECHAZO CHECK (DVCD_CANT < 0)");
  const ResultadoCopiaFactura r = replique_devolucion_compra(1);
  EXPECT_EQ(r.encoladas.size(), 1);
  EXPECT_EQ(r.copiadas.size(), 1);
  EXPECT_TRUE(copias("002", kDevolucion).empty());
  EXPECT_EQ(copias("003", kDevolucion).size(), 1u);
  EXPECT_EQ(cola(), QStringList({"002 d DC000001 1"}));
  ASSERT_EQ(e.dialogos.textos().size(), 1);
  EXPECT_TRUE(e.dialogos.textos()[0].startsWith("No se pudo copiar la devolución en compra DC000001 en "))
      << e.dialogos.textos()[0].toStdString();
}

// Two desks press "Replica Dev" at once: the destination holds one copy, and neither desk sees a raw lock error.
TEST_F(ReplicaCompras, DosEquiposALaVezUnaCopia) {
  destino("002", e.inst.servidor(), "DC", "D2");
  Attachment otra;
  otra.conectar(e.inst.servidor() + "/datos/002/ketrova.fdb", "ADMIN", e.clave("ADMIN"));
  // The other desk stores the copy between this desk's test and its insert, and commits once this desk waits on it.
  bool hecho = false;
  antes_de_paso_copia = [&](const char* paso) {
    if (hecho || QString(paso) != "encabezado") return;
    hecho = true;
    Transaction t(otra);
    const QVariant id = valor_unico(t, "EXECUTE PROCEDURE CAMBIE_ID_DEVOLPROV");
    ejecutar(t,
             "INSERT INTO DEVOLUCIONES_COMPRAS (DVCO_ID, PREF_PRE, DVCO_NUMERO, DVCO_FECHA, TERC_NIT) "
             "VALUES (?, 'D2', '000001', CURRENT_DATE, '900111222')",
             {id});
    t.commit();
  };
  const ResultadoCopiaFactura r = replique_devolucion_compra(1);
  antes_de_paso_copia = nullptr;
  EXPECT_EQ(r.existentes.size(), 1) << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(copias("002", kDevolucion).size(), 1u);
  EXPECT_TRUE(e.dialogos.textos().isEmpty()) << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_TRUE(cola().isEmpty());
}

}  // namespace
}  // namespace kv::test
