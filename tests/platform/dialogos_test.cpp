/*
 * Tests both implementations behind kv::dialogos(): the scripted one, which answers from a queue
 * or a handler and records what was shown, and the Qt one, which opens real windows. A
 * DialogosGuionados takes over kv::dialogos() while it lives and gives it back when destroyed, so
 * its scope decides who answers. The Qt tests block inside a modal call, so the action that closes
 * the window has to be scheduled on a timer before that call.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "platform/dialogos.h"
#include "tests/support/dialogos_guionados.h"

namespace {

using kv::test::DialogosGuionados;

// A small modal window of our own: a field and OK/Cancel, like the log-in window.
class DialogoPrueba : public QDialog {
 public:
  // The object name matters: the script records it as the text of an ejecutar entry and quotes it
  // when no handler was given. The child widgets are owned by the dialog through their parent.
  DialogoPrueba() {
    setObjectName("DialogoPrueba");
    setWindowTitle("Prueba");
    auto* capa = new QVBoxLayout(this);
    campo = new QLineEdit(this);
    campo->setObjectName("Usuario");
    capa->addWidget(campo);
    auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    capa->addWidget(botones);
    // OK on an empty field does nothing and leaves the dialog open, which gives the tests a way to
    // have a click refused.
    connect(botones, &QDialogButtonBox::accepted, this, [this] {
      if (!campo->text().isEmpty()) accept();
    });
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
    aceptar = botones->button(QDialogButtonBox::Ok);
  }
  QLineEdit* campo;
  QPushButton* aceptar;
};

TEST(DialogosGuionados, ContestaPreguntasEnOrdenYRegistraLoMostrado) {
  DialogosGuionados guion;
  EXPECT_EQ(&kv::dialogos(), &guion);
  // Answers are used in the order they were queued: true goes to the first question and false to
  // the second. The error shown between them takes no answer but does take its place in the
  // record.
  guion.responder(true);
  guion.responder(false);

  EXPECT_TRUE(kv::dialogos().pregunta(nullptr, "Confirmar", "¿Grabar el recibo?"));
  kv::mostrar_error("Advertencia", "Debe indicar los prefijos de recibo y factura.");
  EXPECT_FALSE(kv::dialogos().pregunta(nullptr, "Confirmar", "¿Imprimir?"));

  // Asserted, not just expected, because the lines below index into the record.
  ASSERT_EQ(guion.registro().size(), 3u);
  EXPECT_EQ(guion.registro()[0].tipo, "pregunta");
  EXPECT_EQ(guion.registro()[1].tipo, "error");
  EXPECT_EQ(guion.registro()[1].titulo, "Advertencia");
  EXPECT_TRUE(guion.vio("prefijos de recibo"));
  EXPECT_EQ(guion.textos(),
            QStringList({"¿Grabar el recibo?", "Debe indicar los prefijos de recibo y factura.", "¿Imprimir?"}));
}

TEST(DialogosGuionados, MostrarUsaElNombreDeLaAplicacionComoTitulo) {
  DialogosGuionados guion;
  kv::mostrar("Cierre antes todas las ventanas abiertas.");
  ASSERT_EQ(guion.registro().size(), 1u);
  EXPECT_EQ(guion.registro()[0].tipo, "informacion");
  EXPECT_EQ(guion.registro()[0].titulo, "Ketrova Recibo mostrador 2026");
}

// The handler gets the dialog already visible and can drive it like a user. The click runs
// accept() before returning, so p->result() is already Accepted when the handler reads it.
TEST(DialogosGuionados, EjecutarEntregaElDialogoMostradoAlManejador) {
  DialogosGuionados guion;
  bool estaba_visible = false;
  guion.al_ejecutar([&](QDialog* d) {
    auto* p = static_cast<DialogoPrueba*>(d);
    estaba_visible = p->isVisible();
    QTest::keyClicks(p->campo, "CAJERO1");
    p->aceptar->click();
    return p->result();
  });
  DialogoPrueba dialogo;
  EXPECT_EQ(kv::dialogos().ejecutar(&dialogo), QDialog::Accepted);
  EXPECT_TRUE(estaba_visible);
  EXPECT_EQ(dialogo.campo->text(), "CAJERO1");
  EXPECT_FALSE(dialogo.isVisible());
  ASSERT_EQ(guion.registro().size(), 1u);
  EXPECT_EQ(guion.registro()[0].tipo, "ejecutar");
  EXPECT_EQ(guion.registro()[0].texto, "DialogoPrueba");
}

TEST(DialogosGuionados, EjecutarCierraConElCodigoDelManejadorSiElDialogoSigueAbierto) {
  DialogosGuionados guion;
  guion.al_ejecutar([](QDialog* d) {
    static_cast<DialogoPrueba*>(d)->aceptar->click();  // refused: the field is empty
    return int(QDialog::Rejected);
  });
  // This dialog is still open when its handler returns, so ejecutar has to close it with the
  // returned code. The rejected signal shows that it ends through the normal QDialog path and is
  // not merely hidden.
  DialogoPrueba dialogo;
  bool rechazado = false;
  QObject::connect(&dialogo, &QDialog::rejected, [&] { rechazado = true; });
  EXPECT_EQ(kv::dialogos().ejecutar(&dialogo), QDialog::Rejected);
  EXPECT_FALSE(dialogo.isVisible());
  EXPECT_TRUE(rechazado);
}

TEST(DialogosGuionados, LoQueNoTieneRespuestaFallaSinBloquear) {
  DialogoPrueba dialogo;
  // The macro demands exactly one non-fatal failure containing the given text. The inner EXPECT
  // therefore also checks the fallback value (false, Rejected or -1): a different one would add a
  // second failure. The script lives inside the block so that whatever its destructor reports is
  // captured too.
  EXPECT_NONFATAL_FAILURE(
      {
        DialogosGuionados guion;
        EXPECT_FALSE(kv::dialogos().pregunta(nullptr, "Confirmar", "¿Anular?"));
      },
      "Pregunta sin respuesta guionada");
  EXPECT_NONFATAL_FAILURE(
      {
        DialogosGuionados guion;
        EXPECT_EQ(kv::dialogos().ejecutar(&dialogo), QDialog::Rejected);
      },
      "Dialogo sin manejador guionado: DialogoPrueba");
  EXPECT_NONFATAL_FAILURE(
      {
        DialogosGuionados guion;
        EXPECT_EQ(kv::dialogos().elegir(nullptr, "Interfaz", "Elija", {"A", "B"}), -1);
      },
      "Eleccion sin respuesta guionada");
  // A dialog run without a handler must not be left on screen.
  EXPECT_FALSE(dialogo.isVisible());
}

TEST(DialogosGuionados, RespuestasSinUsarFallanYElSeamRealVuelve) {
  // Holds the script's address beyond the block for comparison; the object itself is gone by then,
  // so it must not be dereferenced.
  kv::Dialogos* durante = nullptr;
  // The unused answer is reported when the script is destroyed at the end of the inner block, so
  // that closing brace has to stay inside the macro.
  EXPECT_NONFATAL_FAILURE(
      {
        DialogosGuionados guion;
        durante = &kv::dialogos();
        guion.responder(true);
      },
      "sin usar");
  EXPECT_NE(durante, nullptr);
  EXPECT_NE(&kv::dialogos(), durante);
  EXPECT_NE(dynamic_cast<kv::DialogosQt*>(&kv::dialogos()), nullptr);
}

// The real seam, answered by acting on the box it opens.
void al_abrirse(std::function<void(QWidget*)> accion) {
  // A zero timer fires once the modal call that follows starts its event loop. The action is
  // captured by copy because this function returns before then. Locals that the action captures by
  // reference stay alive because the test is blocked in that call, which returns only once the
  // window is closed.
  QTimer::singleShot(0, [accion] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr);
    accion(modal);
  });
}

TEST(DialogosQt, PreguntaOfreceSiYNo) {
  kv::DialogosQt real;
  QStringList botones;
  al_abrirse([&](QWidget* w) {
    auto* caja = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(caja, nullptr);
    for (auto* b : caja->buttons()) botones.append(b->text());
    caja->button(QMessageBox::Yes)->click();
  });
  EXPECT_TRUE(real.pregunta(nullptr, "Confirmar", "¿Grabar?"));
  // Button order depends on the platform style, so the labels are sorted before comparing.
  botones.sort();
  EXPECT_EQ(botones, QStringList({"No", "Sí"}));
}

TEST(DialogosQt, LaCajaDeUnMensajeCortoDejaVerSuTitulo) {
  kv::DialogosQt real;
  const QString titulo = "Ketrova Recibo mostrador 2026";
  int ancho = 0, necesario = 0;
  // The title is measured in bold, as a title bar may draw it, and the box must be more than 100
  // pixels wider than that text.
  al_abrirse([&](QWidget* w) {
    QFont f = w->font();
    f.setBold(true);
    necesario = QFontMetrics(f).horizontalAdvance(titulo);
    ancho = w->width();
    qobject_cast<QMessageBox*>(w)->button(QMessageBox::Ok)->click();
  });
  real.mensaje(nullptr, kv::TipoMensaje::Informacion, titulo, "Hecho.");
  EXPECT_GT(ancho, necesario + 100) << "the caption and the title bar's buttons fit";
}

TEST(DialogosQt, ElegirDevuelveElIndiceOMenosUno) {
  kv::DialogosQt real;
  al_abrirse([](QWidget* w) {
    auto* lista = w->findChild<QListWidget*>("Opciones");
    ASSERT_NE(lista, nullptr);
    // Row 2 is the third option, so the result is the zero-based index; cancelling gives -1, which
    // no row can have.
    lista->setCurrentRow(2);
    QTest::keyClick(lista, Qt::Key_Return);
  });
  EXPECT_EQ(real.elegir(nullptr, "Interfaz contable", "Elija la interfaz", {"A", "B", "C"}), 2);

  al_abrirse([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
  EXPECT_EQ(real.elegir(nullptr, "Interfaz contable", "Elija la interfaz", {"A", "B", "C"}), -1);
}

// A window run modally with no owner stays tied to the window the user was in, so that the window manager
// never lets that one cover it.
TEST(DialogosQt, UnaVentanaModalSinDuenoQuedaSobreLaVentanaActiva) {
  kv::DialogosQt real;
  QMainWindow principal;
  principal.show();
  QApplication::setActiveWindow(&principal);
  QDialog revision;
  QWindow* sobre = nullptr;
  al_abrirse([&](QWidget* w) {
    // The native window may not exist yet, hence the null check; the owner is compared by its
    // QWindow, the level at which the window manager sees it.
    sobre = w->windowHandle() ? w->windowHandle()->transientParent() : nullptr;
    qobject_cast<QDialog*>(w)->accept();
  });
  EXPECT_EQ(real.ejecutar(&revision), int(QDialog::Accepted));
  EXPECT_EQ(sobre, principal.windowHandle());
}

TEST(DialogosQt, AvisoTemporalTerminaConEscape) {
  kv::DialogosQt real;
  // The 100 ms delay lets the notice appear first. Hidden top-level widgets are listed as well, so
  // visibility is checked before sending the key.
  QTimer::singleShot(100, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<QMessageBox*>(w) && w->isVisible()) QTest::keyClick(w, Qt::Key_Escape);
  });
  QElapsedTimer reloj;
  reloj.start();
  real.aviso_temporal(nullptr, kv::TipoMensaje::Error, "Advertencia", "Sin existencias", 10000);
  // Well below the 10000 ms timeout, so the return can only be due to Escape.
  EXPECT_LT(reloj.elapsed(), 3000);
}

TEST(DialogosQt, AvisoTemporalSeCierraSolo) {
  kv::DialogosQt real;
  QElapsedTimer reloj;
  reloj.start();
  real.aviso_temporal(nullptr, kv::TipoMensaje::Error, "Advertencia", "Sin existencias", 200);
  EXPECT_GE(reloj.elapsed(), 200);
  // Hidden widgets count here too, so the box must have been destroyed, not just closed.
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<QMessageBox*>(w), nullptr);
}

}  // namespace
