// What every route sends for every kind of document, on the demo's documents, against stored golden files
// (tests/einvoice/oro/peticiones/<route>_<kind>.txt): the HTTPS requests of the web providers with their request
// line, header lines and body, the provider module's calls with their arguments, the files the text-file and
// SFTP routes write. An answer that accepts the document runs every step of the route. With KV_ORO_RECIBIDOS set
// to a folder, what each case sent is written there too, for reading against the provider's layout.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "tests/einvoice/demo_fe.h"

namespace {

using kv::test::CasoFe;

QString ruta_oro(const CasoFe& c) {
  return QStringLiteral(KV_SOURCE_DIR "/tests/einvoice/oro/peticiones/") +
         QString::fromStdString(kv::test::nombre_caso(c)) + ".txt";
}

class PeticionesOro : public ::testing::TestWithParam<CasoFe> {};

TEST_P(PeticionesOro, ComoSuCopiaDeOro) {
  const CasoFe c = GetParam();
  kv::test::DemoFe d;
  d.preparar(c);
  d.aceptar(c);
  d.enviar(c);
  const QByteArray obtenido = d.salida(c);
  if (const QString carpeta = qEnvironmentVariable("KV_ORO_RECIBIDOS"); !carpeta.isEmpty()) {
    QDir().mkpath(carpeta);
    QFile f(QDir(carpeta).filePath(QFileInfo(ruta_oro(c)).fileName()));
    if (f.open(QIODevice::WriteOnly)) f.write(obtenido);
    QFile m(QDir(carpeta).filePath(QFileInfo(ruta_oro(c)).completeBaseName() + ".mensajes"));
    if (m.open(QIODevice::WriteOnly)) m.write((d.mensajes + d.avisos + d.e.dialogos.textos()).join("\n").toUtf8());
  }
  QFile oro(ruta_oro(c));
  ASSERT_TRUE(oro.open(QIODevice::ReadOnly)) << ruta_oro(c).toStdString();
  EXPECT_EQ(obtenido, oro.readAll()) << d.mensajes.join(" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(RutasPorClase, PeticionesOro, ::testing::ValuesIn(kv::test::casos_fe()),
                         [](const ::testing::TestParamInfo<CasoFe>& i) { return kv::test::nombre_caso(i.param); });

}  // namespace

// A purchase document of two lines through the provider library: both lines' records go in the detail argument,
// in order (its print rows give a row per line).
TEST(PeticionesOroLibreria, DocumentoDeCompraEnviaCadaLinea) {
  struct Caso {
    CasoFe caso;
    const char* linea;  // the second line, inserted as the document's
    const char* detalle;
  } casos[] = {
      {{"LIBRERIA", 21},
       "INSERT INTO FACTURAS_COMPRAS_DETALLE (FACO_ID, FCDE_ITEM, ARTI_COD, BODE_COD, FCDE_CANT, FCDE_UNIDAD, "
       "FCDE_FACTOR, FCDE_DESC, FCDE_PRUNIT, FCDE_TIVA, FCDE_IVAPORC, FCDE_IVAMONTO, FCDE_TOTAL) "
       "VALUES (?, 2, '2001', '01', 10, 'UND', 1, 'GASEOSA COLA X 400 ML', 1520.005, 19, 19, 2888, 18088)",
       "13|1|3001|YOGURT DE FRESA X 200 G|UND|48.00|1450.00|0.00|5.00|3480.00|73080.00%"
       "13|2|2001|GASEOSA COLA X 400 ML|UND|10.00|1520.01|0.00|19.00|2888.00|18088.00%"},
      {{"LIBRERIA", 24},
       "INSERT INTO DEVOLUCIONES_COMPRAS_DET (DVCO_ID, DVCD_ITEM, ARTI_COD, BODE_COD, DVCD_DESC, DVCD_CANT, "
       "DVCD_UNIDAD, DVCD_PRUNIT, DVCD_TIVA, DVCD_IVAPORC, DVCD_IVAMONTO, DVCD_TOTAL) "
       "VALUES (?, 2, '2001', '01', 'GASEOSA COLA X 400 ML', 3, 'UND', 1520, 19, 19, 866.4, 5426.4)",
       "13|1|3001|YOGURT DE FRESA X 200 G|UND|6.00|1400.00|0.00|5.00|420.00|8820.00%"
       "13|2|2001|GASEOSA COLA X 400 ML|UND|3.00|1520.00|0.00|19.00|866.40|5426.40%"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(kv::test::nombre_caso(c.caso));
    kv::test::DemoFe d;
    d.preparar(c.caso);
    d.ejecutar(c.linea, {d.id(c.caso)});
    d.aceptar(c.caso);
    d.enviar(c.caso);
    EXPECT_TRUE(d.salida(c.caso).contains(QByteArray("\n13=") + c.detalle + "\n"))
        << d.salida(c.caso).toStdString() << d.mensajes.join(" | ").toStdString();
  }
}
