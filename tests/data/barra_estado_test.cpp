#include <gtest/gtest.h>

#include <QDialog>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <functional>

#include "data/barra_estado.h"

namespace {

using kv::BarraEstado;
using Estado = BarraEstado::Estado;

constexpr int kCorto = 50;
const QString kSolicitando = QStringLiteral("Solicitando información. Espere un momento...");

class BarraEstadoTest : public ::testing::Test {
 protected:
  BarraEstadoTest() {
    barra.pitido = [this] { ++pitidos; };
  }
  void esperar_reposo() {
    EXPECT_TRUE(QTest::qWaitFor([this] { return barra.estado() == Estado::Reposo; }, 2000));
  }

  BarraEstado barra;
  int pitidos = 0;
};

TEST_F(BarraEstadoTest, EmpiezaEnReposoCeleste) {
  EXPECT_EQ(barra.estado(), Estado::Reposo);
  EXPECT_EQ(barra.color(), QColor(0xA6, 0xCA, 0xF0));
  EXPECT_TRUE(barra.texto().isEmpty());
  EXPECT_EQ(barra.timer()->objectName(), "Timer2");
  EXPECT_FALSE(barra.timer()->isActive());
}

TEST_F(BarraEstadoTest, AdvertenciaEnRojoHastaQueVenceElTimer) {
  QSignalSpy cambios(&barra, &BarraEstado::cambio);
  barra.mostrar_advertencia("Sin existencias", kCorto);
  EXPECT_EQ(pitidos, 1);
  EXPECT_EQ(barra.estado(), Estado::Advertencia);
  EXPECT_EQ(barra.color(), QColor(Qt::red));
  EXPECT_EQ(barra.texto(), "Advertencia: Sin existencias");
  EXPECT_EQ(barra.timer()->interval(), kCorto);
  esperar_reposo();
  EXPECT_TRUE(barra.texto().isEmpty());
  EXPECT_EQ(barra.color(), BarraEstado::kColorReposo);
  EXPECT_FALSE(barra.timer()->isActive());
  EXPECT_EQ(cambios.count(), 2);
}

TEST_F(BarraEstadoTest, RecordatorioEnAmarilloSoloDesdeReposo) {
  barra.mostrar_alerta("Cuadrar la caja", kCorto);
  EXPECT_EQ(barra.estado(), Estado::Recordatorio);
  EXPECT_EQ(barra.color(), QColor(Qt::yellow));
  EXPECT_EQ(barra.texto(), "RECORDAR: Cuadrar la caja");
  // A second reminder while the first shows beeps but changes nothing.
  barra.mostrar_alerta("Otro", kCorto * 20);
  EXPECT_EQ(pitidos, 2);
  EXPECT_EQ(barra.texto(), "RECORDAR: Cuadrar la caja");
  EXPECT_EQ(barra.timer()->interval(), kCorto);
  esperar_reposo();
}

// What an action did: green, no beep, over a reminder; a fetch and its end leave it, a reminder waits, a warning
// replaces it.
TEST_F(BarraEstadoTest, AvisoEnVerdeSinPitidoHastaQueVence) {
  barra.mostrar_alerta("Cuadrar la caja", kCorto * 20);
  barra.mostrar_aviso("Comprobante CC CP-000004 generado.", kCorto);
  EXPECT_EQ(pitidos, 1);
  EXPECT_EQ(barra.estado(), Estado::Aviso);
  EXPECT_EQ(barra.color(), BarraEstado::kColorAviso);
  EXPECT_EQ(barra.texto(), "Comprobante CC CP-000004 generado.");
  barra.mostrar_mensaje(false);
  barra.quitar_mensaje();
  barra.mostrar_alerta("Otro", kCorto);
  EXPECT_EQ(barra.texto(), "Comprobante CC CP-000004 generado.");
  esperar_reposo();
  EXPECT_TRUE(barra.texto().isEmpty());

  barra.mostrar_aviso("Comprobante CC CP-000005 generado.", kCorto * 20);
  barra.mostrar_advertencia("Sin existencias", kCorto);
  EXPECT_EQ(barra.estado(), Estado::Advertencia);
  esperar_reposo();
}

TEST_F(BarraEstadoTest, AdvertenciaReemplazaRecordatorioYAvisoDeConsulta) {
  barra.mostrar_alerta("Cuadrar la caja", kCorto * 20);
  barra.mostrar_advertencia("Precio en cero", kCorto);
  EXPECT_EQ(barra.texto(), "Advertencia: Precio en cero");
  EXPECT_EQ(barra.timer()->interval(), kCorto);
  esperar_reposo();

  barra.mostrar_mensaje(false);
  barra.mostrar_advertencia("Precio en cero", kCorto);
  EXPECT_EQ(barra.estado(), Estado::Advertencia);
  // The end of the fetch does not clear a warning.
  barra.quitar_mensaje();
  EXPECT_EQ(barra.estado(), Estado::Advertencia);
  esperar_reposo();
}

TEST_F(BarraEstadoTest, RecordatorioYConsultaDuranteAdvertenciaNoSeMuestranPeroVuelvenDespues) {
  barra.mostrar_advertencia("Sin existencias", kCorto);
  barra.mostrar_alerta("Cuadrar la caja", kCorto);
  EXPECT_EQ(pitidos, 2);
  barra.mostrar_mensaje(false);
  EXPECT_EQ(barra.texto(), "Advertencia: Sin existencias");
  EXPECT_EQ(barra.estado(), Estado::Advertencia);

  esperar_reposo();
  barra.mostrar_alerta("Cuadrar la caja", kCorto);
  EXPECT_EQ(barra.texto(), "RECORDAR: Cuadrar la caja");
  esperar_reposo();
  barra.mostrar_mensaje(false);
  EXPECT_EQ(barra.estado(), Estado::Solicitando);
  EXPECT_EQ(barra.color(), QColor(Qt::blue));
  EXPECT_EQ(barra.texto(), kSolicitando);
}

TEST_F(BarraEstadoTest, ConsultaSuprimidaNoMuestraNada) {
  QSignalSpy cambios(&barra, &BarraEstado::cambio);
  barra.mostrar_mensaje(true);
  EXPECT_EQ(barra.estado(), Estado::Reposo);
  EXPECT_TRUE(barra.texto().isEmpty());
  EXPECT_EQ(cambios.count(), 0);
  EXPECT_EQ(pitidos, 0);
}

TEST_F(BarraEstadoTest, QuitarMensajeSoloLimpiaElAzul) {
  barra.mostrar_mensaje(false);
  EXPECT_FALSE(barra.timer()->isActive());
  barra.quitar_mensaje();
  EXPECT_EQ(barra.estado(), Estado::Reposo);
  EXPECT_TRUE(barra.texto().isEmpty());

  barra.mostrar_alerta("Cuadrar la caja", kCorto);
  barra.quitar_mensaje();
  EXPECT_EQ(barra.texto(), "RECORDAR: Cuadrar la caja");

  barra.timer_vencido();
  barra.texto_error("violation of PRIMARY or UNIQUE KEY");
  barra.quitar_mensaje();
  EXPECT_EQ(barra.texto(), "violation of PRIMARY or UNIQUE KEY");
}

TEST_F(BarraEstadoTest, TextoDeErrorConservaElColor) {
  barra.mostrar_advertencia("Sin existencias", kCorto);
  barra.texto_error("Arithmetic overflow");
  EXPECT_EQ(barra.texto(), "Arithmetic overflow");
  EXPECT_EQ(barra.estado(), Estado::Advertencia);
  esperar_reposo();

  // An error text on an idle bar still counts as idle: a reminder and a fetch notice replace it.
  barra.texto_error("Arithmetic overflow");
  EXPECT_EQ(barra.color(), BarraEstado::kColorReposo);
  barra.mostrar_alerta("Cuadrar la caja", kCorto);
  EXPECT_EQ(barra.texto(), "RECORDAR: Cuadrar la caja");
  barra.timer_vencido();
  barra.texto_error("Arithmetic overflow");
  barra.mostrar_mensaje(false);
  EXPECT_EQ(barra.texto(), kSolicitando);
}

TEST_F(BarraEstadoTest, UnaAdvertenciaNuevaReiniciaLaDuracion) {
  // Margins of 100 ms and more, so a loaded machine does not decide the outcome.
  barra.mostrar_advertencia("Primera", 400);
  QTest::qWait(300);  // inside the first warning's 400 ms: the durations are what is tried
  barra.mostrar_advertencia("Segunda", 400);
  QTest::qWait(200);  // past the end of the first warning, well inside the second
  EXPECT_EQ(barra.texto(), "Advertencia: Segunda");
  EXPECT_EQ(barra.estado(), Estado::Advertencia);
}

}  // namespace

// The work that follows a notice (the rest of a print, a send, a view read again) holds the event loop: each kind of
// notice lasts its whole time from when the program answers again, however long that work took, unless a newer
// warning or notice replaces it.
TEST_F(BarraEstadoTest, CadaAvisoDuraSuTiempoDesdeQueElProgramaResponde) {
  constexpr int kTiempo = 300, kTrabajo = 450;
  const std::function<void()> avisos[] = {
      [this] { barra.mostrar_advertencia("La nota no se envió", kTiempo); },
      [this] { barra.mostrar_aviso("Contabilizado en el comprobante CC CP-000004.", kTiempo); },
      [this] { barra.mostrar_alerta("Cuadrar la caja", kTiempo); },
  };
  for (const auto& mostrar : avisos) {
    mostrar();
    const Estado estado = barra.estado();
    QThread::msleep(kTrabajo);  // the work under way, longer than the notice's time
    QElapsedTimer t;
    t.start();
    QCoreApplication::processEvents();
    EXPECT_EQ(barra.estado(), estado) << "gone before the program answered";
    EXPECT_TRUE(QTest::qWaitFor([this] { return barra.estado() == Estado::Reposo; }, 3000));
    EXPECT_GE(t.elapsed(), kTiempo - 30) << barra.texto().toStdString();
  }
  // A newer notice takes over, with its own time from its own start.
  barra.mostrar_advertencia("Sin existencias", kTiempo * 10);
  QThread::msleep(kTrabajo);
  barra.mostrar_aviso("Comprobante CC CP-000005 generado.", kTiempo);
  QElapsedTimer t;
  t.start();
  EXPECT_TRUE(QTest::qWaitFor([this] { return barra.estado() == Estado::Reposo; }, 3000));
  EXPECT_GE(t.elapsed(), kTiempo - 30);
  EXPECT_LT(t.elapsed(), kTiempo * 5) << "the older warning's time does not hold the newer notice";
}

// A notice shown while a window is in front of the main window (the print window, which sends the document as it
// opens, and its options) waits for it: its whole time starts once that window is closed.
TEST_F(BarraEstadoTest, UnAvisoBajoUnaVentanaAlFrenteEmpiezaAlCerrarla) {
  constexpr int kTiempo = 600;
  QDialog ventana;
  ventana.setModal(true);
  ventana.show();
  barra.mostrar_advertencia("La nota no se envió", kTiempo);
  QTest::qWait(kTiempo * 3);  // the user at the print window
  EXPECT_EQ(barra.estado(), Estado::Advertencia) << "gone behind the window";
  ventana.hide();
  QElapsedTimer t;
  t.start();
  EXPECT_TRUE(QTest::qWaitFor([this] { return barra.estado() == Estado::Reposo; }, 3000));
  EXPECT_GE(t.elapsed(), kTiempo - 250) << "the window is looked for a few times a second";
  EXPECT_LT(t.elapsed(), kTiempo * 2);
}
