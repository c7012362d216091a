// The counter receipt window when its server goes away during F2, keys typed as the cashier types them, on a
// Firebird server of the test's own that the test stops and starts again: the cashier reads what happened and
// whether the receipt was stored, and the same window stores it, once, when the server is back.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include "cash/recicaja.h"
#include "data/dmcja.h"
#include "data/errores.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "tests/support/entorno.h"
#include "tests/support/servidor_firebird_propio.h"
#include "ui/registro.h"

using kv::test::Entorno;
using kv::test::InstalacionPrueba;

namespace {

class ReciboSinServidor : public ::testing::Test {
 protected:
  void SetUp() override {
    KV_REQUIERE_SERVIDOR();
    servidor = std::make_unique<kv::test::ServidorFirebirdPropio>();
    const QByteArray de_la_corrida = qgetenv("KETROVA_FBSERVER");
    qputenv("KETROVA_FBSERVER", servidor->servidor().toUtf8());
    e = std::make_unique<Entorno>(InstalacionPrueba::Modo::Servidor);
    qputenv("KETROVA_FBSERVER", de_la_corrida);
    e->conectar("CAJERO");
    kv::crear_modulos_datos(e->dm.get());
    kv::registrar_ventanas_ui();
    // The print reads the stored receipt, as the real one does; its own tests print it.
    kv::registrar_ventana("Tfimprrecicaja", "Tfimprrecicaja", [](QWidget*) -> QWidget* {
      kv::valor_leido(fdm->Ketrova, "SELECT RECA_NUMERO FROM RECIBOS_CAJA WHERE RECA_ID = ?",
                      {fdmcja->id_recibo_impr.toInt()});
      return nullptr;
    });
    auto& p = e->dm->principal();
    p.caja = "1";
    p.prefijo_recibo = "RC";
    p.prefijo_factura = "FV";
    p.cobrador = "1";
    e->dm->fecha_trabajo = QDate::currentDate().toString("yyyy/MM/dd");
    w = new Tfrecicaja;
    w->show();
    QApplication::setActiveWindow(w);
  }
  void TearDown() override {
    delete w.data();
    e.reset();
    servidor.reset();
  }
  void teclear(QLineEdit* campo, const QString& texto) {
    campo->setFocus();
    campo->selectAll();
    QTest::keyClicks(campo, texto);
    QTest::keyClick(campo, Qt::Key_Tab);
  }
  // The server stops before step `paso` of the next F2.
  void detener_en(const char* paso) {
    fdmcja->antes_de_paso = [this, paso = QString::fromUtf8(paso), hecho = false](const char* p) mutable {
      if (!hecho && paso == p) {
        hecho = true;
        servidor->detener();
      }
    };
  }
  int recibos() { return kv::valor_unico(e->dm->Ketrova, "SELECT COUNT(*) FROM RECIBOS_CAJA").toInt(); }

  std::unique_ptr<kv::test::ServidorFirebirdPropio> servidor;
  std::unique_ptr<Entorno> e;
  QPointer<Tfrecicaja> w;
};

// The commit went out as the server stopped: not known yet; once the server is back, the next F2 says the receipt
// was not stored and the one after stores it, once.
TEST_F(ReciboSinServidor, F2EnElCommitSeDiceAlVolverYSeGrabaUnaVez) {
  teclear(w->Nrofac, "2");
  teclear(w->Recibido, "60000");
  detener_en("confirmar");
  e->dialogos.limpiar_registro();
  QTest::keyClick(w->Recibido, Qt::Key_F2);
  EXPECT_EQ(e->dialogos.textos(),
            QStringList{kv::kConexionPerdida +
                        " No se sabe todavía si la grabación llegó al servidor: cuando el programa se conecte de "
                        "nuevo leerá si quedó grabada y lo dirá; presionar F2 de nuevo no la graba dos veces."});
  // F2 while the server is away: said again, nothing else.
  e->dialogos.limpiar_registro();
  QTest::keyClick(w->Recibido, Qt::Key_F2);
  ASSERT_EQ(e->dialogos.textos().size(), 1);
  EXPECT_TRUE(e->dialogos.textos().front().startsWith(kv::kConexionPerdida + " "));

  servidor->iniciar();
  e->dialogos.limpiar_registro();
  QTest::keyClick(w->Recibido, Qt::Key_F2);
  EXPECT_EQ(e->dialogos.textos(), QStringList{"La conexión con el servidor de la base de datos se hizo de nuevo. El "
                                              "recibo no se grabó; presione F2 de nuevo."});
  EXPECT_EQ(recibos(), 0);
  e->dialogos.limpiar_registro();
  QTest::keyClick(w->Recibido, Qt::Key_F2);
  EXPECT_EQ(recibos(), 1) << e->dialogos.textos().join('\n').toStdString();
  EXPECT_EQ(w->CRecicaja->valor("RECA_ID").toInt(), 0) << "the next receipt is ready";
  EXPECT_TRUE(w->Nrofac->text().isEmpty());
}

// Stopped after the commit: the print cannot read the receipt, and the cashier reads that it is stored.
TEST_F(ReciboSinServidor, ServidorPerdidoTrasElCommitDiceQueQuedoGrabado) {
  teclear(w->Nrofac, "2");
  teclear(w->Recibido, "60000");
  detener_en("revision");
  e->dialogos.limpiar_registro();
  QTest::keyClick(w->Recibido, Qt::Key_F2);
  EXPECT_TRUE(
      e->dialogos.vio("El recibo RC000001 quedó grabado; no se imprimió porque se perdió la conexión con el "
                      "servidor de la base de datos."))
      << e->dialogos.textos().join('\n').toStdString();
  // While the server is away the window keeps the stored receipt, and F2 stores nothing more.
  e->dialogos.limpiar_registro();
  QTest::keyClick(w->Recibido, Qt::Key_F2);
  ASSERT_EQ(e->dialogos.textos().size(), 1);
  EXPECT_TRUE(e->dialogos.textos().front().startsWith(kv::kConexionPerdida + " "));

  servidor->iniciar();
  EXPECT_EQ(recibos(), 1);
  // Once it answers, the next invoice number starts the next receipt, which F2 stores.
  teclear(w->Nrofac, "4");
  EXPECT_EQ(w->CRecicaja->valor("RECA_ID").toInt(), 0);
  QTest::keyClick(w->Recibido, Qt::Key_F2);
  EXPECT_EQ(recibos(), 2) << e->dialogos.textos().join('\n').toStdString();
  EXPECT_EQ(
      kv::valor_unico(e->dm->Ketrova, "SELECT LIST(RECA_NUMERO) FROM (SELECT RECA_NUMERO FROM RECIBOS_CAJA ORDER BY 1)")
          .toString(),
      "000001,000002");
}

}  // namespace
