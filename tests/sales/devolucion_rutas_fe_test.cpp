// The return's electronic credit note through FACTURA1 and DISPAPELES from its view: F2 in the return view opens
// the print window, whose creation sends the demo's DVE 00000001 (id 5700) to a loopback peer with the test CA.
// FACTURA1 stores the code, renders the return on its layout as the window prints it, keeps the PDF in
// DEVT_REPGRA and uploads it (the upload read back by pdftotext); DISPAPELES stores the code and the authority's
// date, and an error blocks the return's point of sale.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QProcess>
#include <QTemporaryFile>
#include <QTest>

#include "ui/grilla.h"

#include "data/dm.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "einvoice/json_fe.h"
#include "sales/consdevolucion.h"
#include "sales/imprdevolucion.h"
#include "sales/registro.h"
#include "tests/support/entorno.h"
#include "tests/support/servidor_https.h"
#include "ui/registro.h"

namespace {

using Servidor = kv::test::ServidorHttpsPrueba;

class DevolucionRutasFe : public ::testing::Test {
 protected:
  void SetUp() override {
    e.conectar("CAJERO");
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_sales();
    kv::test::instalar_ca(e.inst.directorio());
    for (int opcion : {41, 43})
      sql("UPDATE OR INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) "
          "VALUES ('CAJERO', 'FACTURACION', ?, 'S') MATCHING (USER_COD, ACUS_MODULO, ACUS_OPCION)",
          {opcion});
    configurar("ENVIAR FACTURA ELECTRONICA AUTOMATICAMENTE AL GRABAR", "SI");
    configurar("BLOQUEAR EL PUNTO DE VENTA AUTOMATICAMENTE SI ERROR ENVIANDO FACTURA ELECTRONICA", "SI");
    // The demo's return is at 19 % under code 19, a code its print rows carry no columns for: code 1 here.
    sql("INSERT INTO TARIFA_IVA (TAIV_COD, TAIV_PORC, TAIV_NOMBRE, TAIV_EXCLUIDO) VALUES (1, 19, 'IVA 19', 'N')");
    sql("UPDATE DEVOLUCIONES_VENTAS_DETALLE SET DVDE_TIVA = 1 WHERE DEVT_ID = 5700");
    sql("UPDATE DEVOLUCIONES_VENTAS SET PTVT_ID = 1 WHERE DEVT_ID = 5700");
  }
  void TearDown() override {
    QList<QPointer<QWidget>> ventanas;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<kv::Ventana*>(w)) ventanas << w;
    for (const auto& w : ventanas) delete w.data();
  }
  void sql(const QString& s, const QVariantList& p = {}) { kv::ejecutar(fdm->Ketrova, s, p); }
  QString valor(const QString& s, const QVariantList& p = {}) {
    return kv::texto_valor(kv::valor_unico(fdm->Ketrova, s, p)).trimmed();
  }
  void configurar(const char* propiedad, const char* v) {
    sql("UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) VALUES "
        "('FACTURACION', 'FACTURAS', ?, ?) MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
        {QString(propiedad), QString(v)});
    e.dm->cargue_configuracion();
  }
  void proveedor(const char* clave, const QString& url, const char* repgra) {
    sql("UPDATE AUTORIZACIONES SET AUTO_ARCHFE = ?, AUTO_URL = ?, AUTO_REPGRA = ?, AUTO_TOKENEMP = 'usuario-f1', "
        "AUTO_TOKENPSW = 'clave-secreta' WHERE TIDO_COD = 33 AND PREF_PRE = 'DVE'",
        {clave, url, repgra});
  }
  // F2 in the return's view; the code the print window holds once created, or "<sin ventana>".
  QString abrir(int id) {
    fdmfact->id_devolucion = QString::number(id);
    auto* vista = qobject_cast<Tfconsdevolucion*>(kv::crear_ventana("Tfconsdevolucion"));
    if (!vista) return "<sin vista>";
    vista->show();
    QApplication::setActiveWindow(vista);
    QString codigo = "<sin ventana>";
    e.dialogos.al_ejecutar([&](QDialog* d) {
      auto* w = qobject_cast<Tfimprdevolucion*>(d);
      if (!w) w = d->findChild<Tfimprdevolucion*>();
      if (!w) return int(QDialog::Rejected);
      codigo = w->cude_devolucion;
      return int(QDialog::Rejected);
    });
    QTest::keyClick(vista->DBGridEh1, Qt::Key_F2);
    delete vista;
    return codigo;
  }

  kv::test::Entorno e;
  Servidor peer;
};

Servidor::Respuesta json(int estado, const QByteArray& cuerpo) {
  return {.estado = estado, .cabeceras = {{"Content-Type", "application/json"}}, .cuerpo = cuerpo};
}

QString pdftotext(const QByteArray& pdf) {
  QTemporaryFile f;
  if (!f.open()) return {};
  f.write(pdf);
  f.flush();
  QProcess p;
  p.start("pdftotext", {f.fileName(), "-"});
  p.waitForFinished();
  return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

TEST_F(DevolucionRutasFe, Factura1GuardaElCodigoYSubeLaRepresentacion) {
  proveedor("FACTURA1", peer.url("/"), "S");
  // The layout of the returns of DV is the one for the electronic ones of DVE.
  sql("UPDATE FORMATOS SET FORM_PREFFE = 'DVE' WHERE TIDO_COD = 33 AND PREF_PRE = 'DV'");
  peer.responder(json(200, R"({"token":"tok-sesion"})"));
  peer.responder(json(200, R"({"Valido":"true","cufe":"CUDE-DVE-1"})"));
  peer.responder(json(200, R"({"Resultado":"PDF cargado correctamente"})"));
  EXPECT_EQ(abrir(5700), "CUDE-DVE-1") << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(valor("SELECT DEVT_NRONCE FROM DEVOLUCIONES_VENTAS WHERE DEVT_ID = 5700"), "CUDE-DVE-1");
  const auto p = peer.peticiones();
  ASSERT_EQ(p.size(), 3u) << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(p[2].linea, "POST /v2/facPDF HTTP/1.1");
  const auto cuerpo = kv::fe::leer_respuesta(p[2].cuerpo);
  ASSERT_TRUE(cuerpo.has_value());
  const QByteArray pdf = QByteArray::fromBase64(QByteArray::fromStdString((*cuerpo)["pdf64"].get<std::string>()));
  EXPECT_TRUE(pdf.startsWith("%PDF"));
  EXPECT_EQ(
      pdf,
      kv::valor_unico(fdm->Ketrova, "SELECT DEVT_REPGRA FROM DEVOLUCIONES_VENTAS WHERE DEVT_ID = 5700").toByteArray());
  const QString texto = pdftotext(pdf);
  EXPECT_TRUE(texto.contains("00000001")) << texto.toStdString();
  EXPECT_TRUE(e.dialogos.textos().filter("Error").isEmpty()) << e.dialogos.textos().join(" | ").toStdString();
  // Opened again: the code is kept, nothing is sent.
  EXPECT_EQ(abrir(5700), "CUDE-DVE-1");
  EXPECT_EQ(peer.peticiones().size(), 3u);
}

TEST_F(DevolucionRutasFe, DispapelesGuardaCodigoYFechaOBloqueaElPunto) {
  proveedor("DISPAPELES", peer.url("/d"), "N");
  peer.responder(json(502, ""));
  EXPECT_EQ(abrir(5700), "");
  EXPECT_TRUE(e.dialogos.textos().contains("Error code 502, bad gateway error. Reintente en unos minutos."))
      << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(valor("SELECT PTVT_BLOQFE FROM PUNTO_VENTA WHERE PTVT_ID = 1"), "S");
  peer.responder(json(
      200,
      R"({"estadoProceso":1,"cufe":"CUDE-DVE-2","qr":"NumFac: DVE1\nFecFac: 2026-12-16\nHorFac: 11:02:40-05:00\n"})"));
  EXPECT_EQ(abrir(5700), "CUDE-DVE-2") << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(valor("SELECT DEVT_NRONCE || ' ' || DEVT_FECHADIAN FROM DEVOLUCIONES_VENTAS WHERE DEVT_ID = 5700"),
            "CUDE-DVE-2 2026-12-16 11:02:40");
}
