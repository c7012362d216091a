// The invoice print window submits the electronic invoice in its creation: the demo's text-file range
// (FE00030001, id 64) is handed to the pickup folder before the window shows; a voided invoice, automatic
// submission off, or an invoice already submitted send nothing, and the window opens in every case.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPointer>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "sales/imprfactura.h"
#include "sales/registro.h"
#include "tests/support/entorno.h"
#include "ui/registro.h"

namespace {

class ImprFacturaFe : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("KETROVA_CUPS_COLA")) GTEST_SKIP() << "Sin servidor CUPS de pruebas";
    e.conectar("CAJERO");
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_sales();
    e.dm->modulo = "FACTURACION";
    // The demo's pickup folder, relative to the installation folder.
    QDir().mkpath(e.inst.ruta("recogida_fe"));
  }
  void TearDown() override { delete w.data(); }
  void ejecutar(const QString& sql) { kv::ejecutar(e.dm->Ketrova, sql); }
  void configurar(const QString& propiedad, const QString& v) {
    kv::ejecutar(e.dm->Ketrova,
                 "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
                 "VALUES ('FACTURACION', 'FACTURAS', ?, ?) MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
                 {propiedad, v});
    e.dm->cargue_configuracion();
  }
  Tfimprfactura* abrir(int id) {
    delete w.data();
    fdmfact->id_factura_impr = QString::number(id);
    w = qobject_cast<Tfimprfactura*>(kv::crear_ventana("Tfimprfactura", nullptr));
    return w;
  }
  QString cufe() {
    return kv::texto_valor(kv::valor_unico(e.dm->Ketrova, "SELECT FACT_CUFE FROM FACTURAS WHERE FACT_ID = 64"))
        .trimmed();
  }
  bool recogido() const { return QFile::exists(e.inst.ruta("recogida_fe/FE30001.txt")); }

  kv::test::Entorno e;
  QPointer<Tfimprfactura> w;
};

TEST_F(ImprFacturaFe, LaCreacionEntregaLaFacturaAlAgente) {
  ASSERT_NE(abrir(64), nullptr);
  EXPECT_TRUE(e.dialogos.textos().isEmpty()) << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_TRUE(recogido());
  EXPECT_EQ(cufe(), "FE30001.txt");
  EXPECT_FALSE(w->enviando_fe);
  // Already submitted: the next window sends nothing.
  QFile::remove(e.inst.ruta("recogida_fe/FE30001.txt"));
  ASSERT_NE(abrir(64), nullptr);
  EXPECT_FALSE(recogido());
}

TEST_F(ImprFacturaFe, SinEnvioLaVentanaAbreIgual) {
  struct Caso {
    const char* nombre;
    const char* anulado;
    const char* automatico;
  };
  for (const Caso& c : {Caso{"anulada", "S", "SI"}, Caso{"envío automático apagado", "N", "NO"}}) {
    SCOPED_TRACE(c.nombre);
    ejecutar(QString("UPDATE FACTURAS SET FACT_ANULADO = '%1' WHERE FACT_ID = 64").arg(c.anulado));
    configurar("ENVIAR FACTURA ELECTRONICA AUTOMATICAMENTE AL GRABAR", c.automatico);
    ASSERT_NE(abrir(64), nullptr);
    EXPECT_FALSE(recogido());
    EXPECT_EQ(cufe(), "");
  }
  // Off, but forced: submitted, and the flag is down afterwards.
  ejecutar("UPDATE FACTURAS SET FACT_ANULADO = 'N' WHERE FACT_ID = 64");
  fdmfact->enviar_fe_forzado = true;
  ASSERT_NE(abrir(64), nullptr);
  EXPECT_TRUE(recogido());
  EXPECT_FALSE(fdmfact->enviar_fe_forzado);
  ejecutar("UPDATE FACTURAS SET FACT_CUFE = NULL WHERE FACT_ID = 64");
  QFile::remove(e.inst.ruta("recogida_fe/FE30001.txt"));
  // A failed delivery (no pickup folder) says why; the window still opens and the invoice stays unsubmitted.
  ejecutar("UPDATE FACTURAS SET FACT_ANULADO = 'N' WHERE FACT_ID = 64");
  configurar("ENVIAR FACTURA ELECTRONICA AUTOMATICAMENTE AL GRABAR", "SI");
  QDir(e.inst.ruta("recogida_fe")).removeRecursively();
  ASSERT_NE(abrir(64), nullptr);
  EXPECT_TRUE(e.dialogos.vio("Error copiando archivo")) << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(cufe(), "");
}

}  // namespace
