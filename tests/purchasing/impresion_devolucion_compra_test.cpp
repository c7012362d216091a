// The purchase return print (Tfimprdevolucionc) on the demo's returns, opened through the registry with its hand-over
// or by the view's F2, printed to a raw queue of the test CUPS scheduler and read back with poppler and zbarimg: its
// own items and the adjustment note's QR, the submission of its creation and the first print after it, the copy
// counter under INVENTARIO, a return whose prefix has no layout, and the demo as shipped.
#include <gtest/gtest.h>

#include <QFile>
#include <QPointer>
#include <QTest>

#include "articles/registro.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "platform/secretos.h"
#include "purchasing/consdevolcomp.h"
#include "purchasing/imprdevolucionc.h"
#include "purchasing/registro.h"
#include "tests/support/cola_cruda.h"
#include "tests/support/entorno.h"
#include "tests/support/modulo_fe.h"
#include "tests/support/pdf_lectura.h"
#include "tests/support/qt_en_fallos.h"
#include "tests/support/textos_cortados.h"
#include "ui/grilla.h"
#include "ui/registro.h"

using kv::test::ColaCruda;

namespace {

const QString kCudsDc1 =
    "7b1e4d9c2a5f08e3d6c9b2a5f8e1d4c7b0a3f6e9d2c5b8a1f4e7d0c3b6a9f2e5d8c1b4a7f0e3d6c9b2a5f8e1d4c7b0a3";

class ImpresionDevolucionCompra : public ::testing::Test {
 protected:
  void SetUp() override {
    e.conectar("CAJERO");
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_articles();
    kv::registrar_ventanas_purchasing();
    e.dm->modulo = "CAJA";
    configurar("CAJA", "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS", "NO");
    e.dm->principal().nit_compania = "900123456";
    kv::secretos().guardar("DOCUMENTO SOPORTE", "PIN SOFTWARE", "75315");
  }
  void TearDown() override { delete w.data(); }
  bool con_cola() const { return !qEnvironmentVariableIsEmpty("KETROVA_CUPS_COLA"); }

  void sql(const QString& s, const QVariantList& p = {}) { kv::ejecutar(e.dm->Ketrova, s, p); }
  // A layout of type 24 for `prefijo` with these header items, one under the other.
  void formato(const QString& prefijo, const QStringList& items) {
    for (const char* t : {"FORMATO_DATOS", "FORMATO_LINEAS", "FORMATOS"})
      sql(QString("DELETE FROM %1 WHERE TIDO_COD = 24 AND PREF_PRE = ?").arg(t), {prefijo});
    sql("INSERT INTO FORMATOS (TIDO_COD, PREF_PRE, FORM_NROITEMS, FORM_PAGINAS, FORM_ENTRELINEA, FORM_FONT, "
        "FORM_FSIZE, FORM_PAPELAN, FORM_PAPELAL) VALUES (24, ?, 10, 'S', 40, 'Arial', 9, 8.5, 11)",
        {prefijo});
    int y = 60, n = 0;
    for (const QString& i : items) {
      sql("INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, DAFO_POSX, DAFO_POSY, DAFO_LONG, "
          "DAFO_INI, DAFO_REPITE, DAFO_LIQUIDA, DAFO_FORMATO, DAFO_ITEM) VALUES (24, ?, ?, 'S', 100, ?, 100, 1, 'N', "
          "'N', '2', ?)",
          {prefijo, i, y, ++n});
      y += i == "CODIGO QR" ? 400 : 40;
    }
  }
  void configurar(const QString& modulo, const QString& categoria, const QString& propiedad, const QString& valor) {
    sql("UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
        "VALUES (?, ?, ?, ?) MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
        {modulo, categoria, propiedad, valor});
    e.dm->cargue_configuracion();
  }
  Tfimprdevolucionc* abrir(int id) {
    delete w.data();
    fdmcmp->id_devolucion_impr = QString::number(id);
    w = qobject_cast<Tfimprdevolucionc*>(kv::crear_ventana("Tfimprdevolucionc", nullptr));
    EXPECT_TRUE(fdmcmp->id_devolucion_impr.isEmpty()) << "the creation takes the id and clears the field";
    if (w) w->show();
    return w;
  }
  std::optional<kv::test::LectorPdf> imprimir(ColaCruda& cola, Qt::Key tecla = Qt::Key_F2, int espera = 10000) {
    w->RvSystem1.impresora = cola.nombre;
    QTest::keyClick(w, tecla);
    return cola.siguiente(espera);
  }
  bool cerrada() const { return !w || !w->isVisible(); }
  int copias(int id) {
    return kv::valor_unico(e.dm->Ketrova,
                           "SELECT COALESCE(MAX(CPDO_COPIAS), 0) FROM COPIAS_DOCUMENTO WHERE TIDO_COD = 24 AND "
                           "CPDO_IDDOC = ?",
                           {id})
        .toInt();
  }
  std::string mensajes() const { return e.dialogos.textos().join(" | ").toStdString(); }

  kv::test::Entorno e;
  QPointer<Tfimprdevolucionc> w;
};

// DC 000001: its own items ("TIPO NOTA", the returned invoice as "DOCUMENTO SOPORTE", the subtotal less its taxes, the
// total, its CUDS) and the QR read back from the page: the lines of the adjustment note with "." in the amounts, the
// hour of its insert audit row, the PIN of the installation's secrets and the look-up link of its CUDS. Without the
// audit row there is no "HorDS: " line.
TEST_F(ImpresionDevolucionCompra, ItemsPropiosYQr) {
  sql("UPDATE AUDITORIA SET AUDI_HORA = '09:41:27' WHERE TIDO_COD = 24 AND AUDI_IDDOC = 1 AND AUDI_OPER = 'I'");
  ASSERT_TRUE(abrir(1));
  EXPECT_EQ(w->windowTitle(), "Imprimir devolución");
  EXPECT_EQ(kv::test::textos_cortados(w), QStringList());
  const QString fecha = w->CEntrada->valor(0, "FECHA").toDate().toString("yyyy/MM/dd");
  const QString esperado = "NumDS: DC1\r\nFecDS: " + fecha +
                           "\r\nHorDS: 09:41:27\r\nValDS: 18240.00\r\nCodImp: 06\r\nValImp: 456.00\r\n"
                           "ValTol: 21705.60\r\nNumSNO: 900111222\r\nNITABS: 900123456\r\nSoftware-PIN: 75315\r\n"
                           "CUDS: " +
                           kCudsDc1 + "\r\nhttps://catalogo-vpfe.dian.gov.co/document/searchqr?documentkey=" + kCudsDc1;
  EXPECT_EQ(w->texto_qr(*w->CEntrada), esperado);
  sql("DELETE FROM AUDITORIA WHERE TIDO_COD = 24 AND AUDI_IDDOC = 2");
  ASSERT_TRUE(abrir(2));
  const QString sin = w->texto_qr(*w->CEntrada);
  EXPECT_FALSE(sin.contains("HorDS")) << sin.toStdString();
  EXPECT_TRUE(sin.endsWith("\r\nCUDS: \r\nhttps://catalogo-vpfe.dian.gov.co/document/searchqr?documentkey="))
      << sin.toStdString();

  if (!con_cola()) GTEST_SKIP() << "Sin servidor CUPS de pruebas";
  ColaCruda cola;
  ASSERT_TRUE(cola.creada);
  formato("DC", {"TIPO NOTA", "DOCUMENTO SOPORTE", "SUBTOTAL SIN IMPTOS", "TOTAL FACTURA", "CUDS", "CODIGO QR"});
  ASSERT_TRUE(abrir(1));
  const auto p = imprimir(cola);
  ASSERT_TRUE(p) << mensajes();
  const QStringList r = p->renglones(0);
  ASSERT_GE(r.size(), 5) << r.join(" / ").toStdString();
  EXPECT_EQ(r[0], "Devolución parcial de los bienes y/o servicios");
  EXPECT_EQ(r[1], "FC000101");
  EXPECT_TRUE(r[2].endsWith("18,240.00")) << r[2].toStdString();
  EXPECT_TRUE(r[3].endsWith("21,705.60")) << r[3].toStdString();
  EXPECT_EQ(r[4], kCudsDc1);
  const auto codigos = kv::test::leer_codigos(p->imagen(0, 200));
  ASSERT_EQ(codigos.size(), 1u);
  EXPECT_EQ(codigos[0].texto, QString(esperado).replace("\r\n", "\n"));
}

// The creation submits the adjustment note of a return whose invoice has its CUDS and which has none itself, stores the
// code, and the first print already carries it in its QR. A return that has its code, a void one and one of an
// invoice never submitted send nothing.
TEST_F(ImpresionDevolucionCompra, EnvioAlCrearYPrimeraImpresion) {
  struct Caso {
    const char* nombre;
    int id;
    const char* arreglo;  // SQL that shapes the case
    int envios;
    const char* respuesta = "x|200|DC000002|cuds-nota-ajuste-1\n";
    const char* mensaje = "";  // what the creation says, when anything
  } casos[] = {
      {"sin codigo", 2, "UPDATE DEVOLUCIONES_COMPRAS SET DVCO_ANULADO = 'N' WHERE DVCO_ID = 2", 1},
      {"con codigo", 1, "UPDATE DEVOLUCIONES_COMPRAS SET DVCO_ANULADO = 'N' WHERE DVCO_ID = 1", 0},
      {"anulada", 2, "UPDATE DEVOLUCIONES_COMPRAS SET DVCO_ANULADO = 'S', DVCO_CUDS = NULL WHERE DVCO_ID = 2", 0},
      {"factura sin cuds", 2,
       "UPDATE DEVOLUCIONES_COMPRAS SET DVCO_ANULADO = 'N', DVCO_CUDS = NULL, DVCO_FACTURA = 'FC000103' "
       "WHERE DVCO_ID = 2",
       0},
      {"respuesta sin ceros", 2,
       "UPDATE DEVOLUCIONES_COMPRAS SET DVCO_CUDS = NULL, DVCO_FACTURA = 'FC000102' WHERE DVCO_ID = 2", 1,
       "x|200|DC2|cuds-nota-ajuste-1\n"},
      {"otro documento", 2, "UPDATE DEVOLUCIONES_COMPRAS SET DVCO_CUDS = NULL WHERE DVCO_ID = 2", 1,
       "x|200|DC000003|cuds-otro\n", "DC000003"},
      {"sin documento en la respuesta", 2, "UPDATE DEVOLUCIONES_COMPRAS SET DVCO_CUDS = NULL WHERE DVCO_ID = 2", 1,
       "x|200||cuds-otro\n", "respuesta incompleta"},
      {"línea corta", 2, "UPDATE DEVOLUCIONES_COMPRAS SET DVCO_CUDS = NULL WHERE DVCO_ID = 2", 1, "x|200|DC2\n",
       "respuesta incompleta"},
      {"rechazada", 2, "UPDATE DEVOLUCIONES_COMPRAS SET DVCO_CUDS = NULL WHERE DVCO_ID = 2", 1,
       "x|400|DC2|regla 90 no cumple\n", "Error enviando nota electrónica:x|400|DC2|regla_90_no_cumple"},
      {"sin archivo", 2, "UPDATE DEVOLUCIONES_COMPRAS SET DVCO_CUDS = NULL WHERE DVCO_ID = 2", 1, "SIN ARCHIVO",
       "Error enviando la Nota electrónica DC000002"},
      {"número no entero", 2,
       "UPDATE DEVOLUCIONES_COMPRAS SET DVCO_CUDS = NULL, DVCO_NUMERO = '0000A2' WHERE DVCO_ID = 2", 0, "",
       "no es un número entero"},
  };
  // The provider row is the returned invoice's (type 21, FC 1 to 500): 000102 lies in it as an integer.
  kv::test::ModuloFe modulo(KV_MODULO_FE);
  sql("UPDATE AUTORIZACIONES SET AUTO_ARCHFE = NULL, AUTO_TOKENEMP = 'empresa-ds', AUTO_TOKENPSW = 'clave-ds' "
      "WHERE TIDO_COD = 21 AND PREF_PRE = 'FC'");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    sql(c.arreglo);
    fdmcmp->id_devolucion_impr = QString::number(c.id);
    modulo.guion(c.respuesta);
    e.dialogos.limpiar_registro();
    const int antes = modulo.envios();
    ASSERT_TRUE(abrir(c.id));
    EXPECT_EQ(modulo.envios() - antes, c.envios);
    const QString guardado = kv::texto_valor(
        kv::valor_unico(e.dm->Ketrova, "SELECT DVCO_CUDS FROM DEVOLUCIONES_COMPRAS WHERE DVCO_ID = ?", {c.id}));
    const bool guarda = c.envios && QString(c.mensaje).isEmpty();
    if (QString(c.mensaje).isEmpty())
      EXPECT_EQ(e.dialogos.textos(), QStringList()) << mensajes();
    else
      EXPECT_TRUE(e.dialogos.textos().join(" | ").contains(QString::fromUtf8(c.mensaje))) << mensajes();
    if (!guarda) {
      if (c.envios) {
        EXPECT_EQ(guardado, "") << "a failed submission leaves no code";
      }
      continue;
    }
    Tfimprdevolucionc& v = *w;
    {
      EXPECT_EQ(guardado, "cuds-nota-ajuste-1");
      EXPECT_TRUE(v.texto_qr(*v.CEntrada)
                      .endsWith("\r\nCUDS: cuds-nota-ajuste-1\r\nhttps://catalogo-vpfe.dian.gov.co/"
                                "document/searchqr?documentkey=cuds-nota-ajuste-1"))
          << v.texto_qr(*v.CEntrada).toStdString();
      if (con_cola()) {
        ColaCruda cola;
        ASSERT_TRUE(cola.creada);
        formato("DC", {"CUDS", "CODIGO QR"});
        v.show();
        v.RvSystem1.impresora = cola.nombre;
        QTest::keyClick(&v, Qt::Key_F2);
        const auto p = cola.siguiente();
        ASSERT_TRUE(p) << mensajes();
        EXPECT_EQ(p->renglones(0).value(0), "cuds-nota-ajuste-1");
        const auto codigos = kv::test::leer_codigos(p->imagen(0, 200));
        ASSERT_EQ(codigos.size(), 1u);
        EXPECT_TRUE(codigos[0].texto.endsWith("documentkey=cuds-nota-ajuste-1")) << codigos[0].texto.toStdString();
      }
    }
  }
}

// The copy counter is INVENTARIO's whatever COMPRAS says; a prefix without its layout says so, prints nothing (not
// even on "0000", and F10 prints nothing at all), counts nothing and closes.
TEST_F(ImpresionDevolucionCompra, ContadorDeInventarioYSinFormato) {
  if (!con_cola()) GTEST_SKIP() << "Sin servidor CUPS de pruebas";
  ColaCruda cola;
  ASSERT_TRUE(cola.creada);
  const QString clave = "LLEVAR CONTROL DEL NUMERO DE VECES QUE SE IMPRIME UN DOCUMENTO.";
  formato("DC", {"PREFIJO", "NOMBRE COPIA"});
  struct Caso {
    const char* inventario;
    const char* compras;
    int cuenta;
  } casos[] = {{"SI", "NO", 1}, {"NO", "SI", 0}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string("INVENTARIO ") + c.inventario);
    configurar("INVENTARIO", "DOCUMENTOS", clave, c.inventario);
    configurar("COMPRAS", "DOCUMENTOS", clave, c.compras);
    const int antes = copias(1);
    ASSERT_TRUE(abrir(1));
    const auto p = imprimir(cola);
    ASSERT_TRUE(p) << mensajes();
    EXPECT_EQ(p->renglones(0).value(0), "DC");
    EXPECT_EQ(copias(1), antes + c.cuenta);
    EXPECT_TRUE(cerrada()) << "the window closes after printing";
  }

  configurar("INVENTARIO", "DOCUMENTOS", clave, "SI");
  for (const char* t : {"FORMATO_DATOS", "FORMATO_LINEAS", "FORMATOS"})
    sql(QString("DELETE FROM %1 WHERE TIDO_COD = 24 AND PREF_PRE = 'DC'").arg(t));
  formato("0000", {"PREFIJO"});
  const int antes = copias(1);
  ASSERT_TRUE(abrir(1));
  EXPECT_FALSE(imprimir(cola, Qt::Key_F10, 1500)) << "no F10";
  ASSERT_FALSE(cerrada()) << "F10 does nothing";
  e.dialogos.limpiar_registro();
  EXPECT_FALSE(imprimir(cola, Qt::Key_F2, 1500)) << "no layout, nothing printed";
  EXPECT_EQ(e.dialogos.textos(), QStringList({"No se encontró el formato de impresión."}));
  EXPECT_EQ(copias(1), antes);
  EXPECT_TRUE(cerrada());
}

// The demo as shipped, DC 000002 (its adjustment note never submitted, the installation without the provider's
// address): F2 in its view writes the note's file and sends nothing; the status bar says so, the error log names the
// file.
TEST_F(ImpresionDevolucionCompra, DemoSinDireccionDelProveedorLoDice) {
  fdmfact->id_devolucion = "2";
  QPointer<Tfconsdevolcomp> vista = qobject_cast<Tfconsdevolcomp*>(kv::crear_ventana("Tfconsdevolcomp"));
  ASSERT_TRUE(vista) << mensajes();
  vista->show();
  e.dialogos.al_ejecutar([](QDialog*) { return int(QDialog::Rejected); });
  QTest::keyClick(vista->GrDetentr, Qt::Key_F2);
  const QString barra = fdm->barra()->texto();
  ASSERT_TRUE(
      barra.contains(" no se envió: pida al administrador que configure la dirección del proveedor de "
                     "facturación electrónica FACTURATECH."))
      << barra.toStdString() << " | " << mensajes();
  QFile log(e.inst.ruta("ERRORES.TXT"));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QString registro = QString::fromUtf8(log.readAll()).trimmed();
  const QString dicho =
      " no se envió: falta la dirección del proveedor FACTURATECH en CXPAGAR/DOCUMENTOS \"URL "
      "WEBSERVICE DOCUMENTO SOPORTE\"; quedó en el archivo ";
  ASSERT_TRUE(registro.contains(dicho)) << registro.toStdString();
  const QString ruta = registro.mid(registro.indexOf(dicho) + dicho.size()).chopped(1);
  EXPECT_TRUE(ruta.endsWith("/DC2.XML")) << ruta.toStdString();
  EXPECT_TRUE(QFile::exists(ruta)) << ruta.toStdString();
  EXPECT_TRUE(kv::valor_unico(e.dm->Ketrova, "SELECT DVCO_CUDS FROM DEVOLUCIONES_COMPRAS WHERE DVCO_ID = 2").isNull());
  delete vista.data();
}

// The demo as shipped: F2 in the view of DC 000001 prints it on its layout DC: the return's title, its supplier and
// line, "TIPO NOTA", the returned invoice and the QR of its CUDS.
TEST_F(ImpresionDevolucionCompra, DemoDesdeLaVista) {
  if (!con_cola()) GTEST_SKIP() << "Sin servidor CUPS de pruebas";
  ColaCruda cola;
  ASSERT_TRUE(cola.creada);
  e.inst.escribir_archivo("impresoras.cfg", ("2," + cola.nombre + "\r\n").toUtf8());
  fdmfact->id_devolucion = "1";
  QPointer<Tfconsdevolcomp> vista = qobject_cast<Tfconsdevolcomp*>(kv::crear_ventana("Tfconsdevolcomp"));
  ASSERT_TRUE(vista) << mensajes();
  vista->show();
  e.dialogos.al_ejecutar([](QDialog* d) {
    auto* p = qobject_cast<Tfimprdevolucionc*>(d);
    if (!p) p = d->findChild<Tfimprdevolucionc*>();
    EXPECT_TRUE(p);
    if (p) QTest::keyClick(p, Qt::Key_F2);
    return int(QDialog::Accepted);
  });
  QTest::keyClick(vista->GrDetentr, Qt::Key_F2);
  const auto p = cola.siguiente();
  ASSERT_TRUE(p) << mensajes();
  const QString texto = p->renglones(0).join(" / ");
  for (const char* t : {"DEVOLUCION EN COMPRA", "DISTRIBUIDORA DE BEBIDAS DEL VALLE", "GASEOSA COLA X 400 ML",
                        "Devolución parcial de los bienes y/o servicios", "FC000101", "21,705.60"})
    EXPECT_TRUE(texto.contains(t)) << t << ": " << texto.toStdString();
  const auto codigos = kv::test::leer_codigos(p->imagen(0, 200));
  ASSERT_EQ(codigos.size(), 1u) << texto.toStdString();
  EXPECT_TRUE(codigos[0].texto.startsWith("NumDS: DC1\nFecDS: ")) << codigos[0].texto.toStdString();
  EXPECT_TRUE(codigos[0].texto.endsWith("documentkey=" + kCudsDc1));
  delete vista.data();
}

}  // namespace
