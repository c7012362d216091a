// The assistant chat against a real HTTPS peer on 127.0.0.1 (the test CA as the installation's bundle): the
// error dialog opens it inside an MDI area, it logs in with the installation's assistant account and asks the
// question once; answers, refusals and failures as the cashier sees them; what reaches the request log.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include "app/chaterror.h"
#include "app/menserror.h"
#include "app/registro_ventanas.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "platform/secretos.h"
#include "tests/support/entorno.h"
#include "tests/support/servidor_https.h"
#include "tests/support/ventanas_prueba.h"

using kv::test::Entorno;
using kv::test::procesar;
using kv::test::ServidorHttpsPrueba;

namespace {

using Respuesta = ServidorHttpsPrueba::Respuesta;

// The login reply hands out this value, the question must carry it back in its Authorization
// header, and the request log must not hold it.
const QByteArray kToken = "tk-5e3c0d9a7b";
// The raw string holds a double quote and a backslash, two characters JSON has to escape, so the
// login body must carry it as cl\"a\\ve-del-asistente.
const QString kClave = R"(cl"a\ve-del-asistente)";

Respuesta json(int estado, const QByteArray& cuerpo) {
  return {.estado = estado, .cabeceras = {{"Content-Type", "application/json"}}, .cuerpo = cuerpo};
}

// Each test of this fixture gets its own installation and MDI area. The container callback set in
// SetUp puts child windows into that area, so a test finds the chat as the active subwindow.
// Replies are queued on the peer before the chat opens, because opening it already sends the login
// and the question.
class Chat : public ::testing::Test {
 protected:
  void SetUp() override {
    e.conectar();
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_areas();
    // The login sends this value as its "ruta" field. MATCHING names the three key columns, so a
    // row the installation already has is overwritten instead of doubled.
    kv::ejecutar(e.dm->Ketrova,
                 "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
                 "VALUES ('GENERAL', 'GENERAL', 'RUTA PARA ACCEDER AL SERVIDOR DE BASE DE DATOS', "
                 "'servidor:/datos/ketrova') MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)");
    // Runs after the row is written, so that the loaded configuration holds the new path.
    e.dm->cargue_configuracion();
    kv::test::instalar_ca(e.inst.directorio());
    area.resize(1200, 800);
    area.show();
    QApplication::setActiveWindow(&area);
    // The lambda keeps a pointer to this fixture, so TearDown has to unset it before the area
    // goes.
    kv::set_contenedor_hijas([this](QWidget* v) {
      QMdiSubWindow* s = area.addSubWindow(v);
      // Closing a subwindow then deletes it with its chat; otherwise the closed one would stay in
      // the area's list.
      s->setAttribute(Qt::WA_DeleteOnClose);
      v->show();
    });
  }
  void TearDown() override {
    kv::set_contenedor_hijas(nullptr);
    area.closeAllSubWindows();
    procesar();
  }

  // The address is that of one running server, so a test that starts another peer has to call this
  // again.
  void configurar(const ServidorHttpsPrueba& peer, const QString& instalacion = "KVO2026DEMO001") {
    auto s = kv::secretos();
    s.guardar("ASISTENTE", "DIRECCION", peer.url(""));
    s.guardar("ASISTENTE", "INSTALACION", instalacion);
    s.guardar("ASISTENTE", "USUARIO", "soporte.tienda");
    s.guardar("ASISTENTE", "CLAVE", kClave);
  }

  // The error dialog's second button, as the cashier presses it: the chat opens in the MDI area.
  Tfchaterror* preguntar_desde_error(const QString& mensaje) {
    // The dialog is not shown and lives only for this call; its click handler is called directly.
    // Both requests are over when the call returns, which is why the tests read the peer's list
    // right after it.
    Tfmenserror d;
    d.mensaje = mensaje;
    d.AdvGlowButton2Click();
    procesar();
    auto* s = area.activeSubWindow();
    // Null when no subwindow is active or the active one holds something else, so callers assert
    // on the result before using it.
    return s ? qobject_cast<Tfchaterror*>(s->widget()) : nullptr;
  }

  QString historial(Tfchaterror* w) const { return w->DBMemo1->toPlainText(); }

  // A missing file and an empty one both give an empty string.
  QString log() const {
    QFile f(e.inst.ruta("LOGRESTCH.TXT"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

  Entorno e;
  QMdiArea area;
};

TEST_F(Chat, PreguntaDesdeElErrorYRespuestaEnElHistorial) {
  ServidorHttpsPrueba peer;
  configurar(peer);
  // Replies are used in the order they are queued: this one answers the login, the next one the
  // question.
  peer.responder(json(200, R"({"status": "ok", "token": ")" + kToken + R"("})"));
  // The answer comes in two text parts, which the history shows on separate lines. The \n inside
  // the second part is a JSON escape and becomes a line break too, so the answer takes three
  // lines.
  peer.responder(json(200, R"({"candidates": [{"content": {"parts": [)"
                           R"({"text": "Es una **clave duplicada**: el documento ya existe."},)"
                           R"({"text": "Revise el numero\ny vuelva a grabar."}]}}]})"));

  Tfchaterror* w = preguntar_desde_error("violation of PRIMARY or UNIQUE KEY constraint");
  ASSERT_TRUE(w);

  const auto p = peer.peticiones();
  // Fatal on a wrong count, because the checks below index both requests.
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].linea, "POST /chatBot/login HTTP/1.1");
  EXPECT_EQ(p[0].cuerpo,
            R"({"ruta":"servidor:/datos/ketrova","user":"soporte.tienda","password":"cl\"a\\ve-del-asistente"})")
      << "the installation's assistant account, never the cashier's database password";
  EXPECT_EQ(p[0].cabecera("Content-Type"), "application/json");
  EXPECT_FALSE(p[0].tiene("Authorization"));
  EXPECT_EQ(p[1].linea, "POST /chatBot/gemini HTTP/1.1");
  EXPECT_EQ(p[1].cabecera("Authorization"), "Bearer " + kToken);
  // The message sent has the prefix "ERRORES:"; the history below shows the question without it.
  EXPECT_EQ(p[1].cuerpo,
            R"({"sender":"KVO2026DEMO001","message":"ERRORES:Que significa el mensaje violation of PRIMARY or )"
            R"(UNIQUE KEY constraint"})");

  EXPECT_EQ(historial(w),
            "CAJERO\nQue significa el mensaje violation of PRIMARY or UNIQUE KEY constraint\nKetrova:\n"
            "Es una clave duplicada: el documento ya existe.\nRevise el numero\ny vuelva a grabar.");
  QTextDocument* doc = w->DBMemo1->document();
  // find() leaves the cursor at the end of the match and charFormat() reads the character before
  // it, so this tells whether the last character of the first match is bold.
  auto negrita = [doc](const QString& texto) {
    QTextCursor c = doc->find(texto);
    EXPECT_FALSE(c.isNull()) << texto.toStdString();
    return c.charFormat().fontWeight() == QFont::Bold;
  };
  EXPECT_TRUE(negrita("clave duplicada"));
  EXPECT_FALSE(negrita("el documento ya existe"));
  EXPECT_TRUE(negrita("Ketrova:"));
  EXPECT_TRUE(negrita("CAJERO"));
  EXPECT_FALSE(w->AdvPanel1->isVisible());

  const QString registro = log();
  EXPECT_TRUE(registro.contains("Login chat")) << registro.toStdString();
  EXPECT_TRUE(registro.contains("Pregunta chat"));
  EXPECT_TRUE(registro.contains("Request done, StatusCode 200"));
  EXPECT_TRUE(registro.contains("clave duplicada")) << "the answer is recorded";
  // The password is looked for twice: whole, and by its tail, which would still match if the body
  // were logged with its JSON escapes. "token" in quotes would give away a logged login reply.
  for (const QString& secreto : {QString::fromLatin1(kToken), kClave, QString("ve-del-asistente"),
                                 QString("Authorization"), QString("Bearer"), QString("\"token\"")})
    EXPECT_FALSE(registro.contains(secreto)) << secreto.toStdString();
}

// Switching windows does not send the question again; F2 does, after the answer to a new one.
TEST_F(Chat, OtraActivacionNoReenviaLaPreguntaYF2Si) {
  ServidorHttpsPrueba peer;
  configurar(peer);
  // A 201 has to open the session just as the 200 of the other tests does.
  peer.responder(json(201, R"({"token":")" + kToken + R"("})"));
  // The answer here is a plain "text" field, a second shape the chat has to read besides the
  // candidates list.
  peer.responder(json(200, R"({"text":"uno"})"));
  Tfchaterror* w = preguntar_desde_error("lock conflict on no wait transaction");
  ASSERT_TRUE(w);
  ASSERT_EQ(peer.peticiones().size(), 2u);

  // A plain window takes the activation away, so that going back to the chat activates it a second
  // time.
  auto* otra = new QWidget;
  QMdiSubWindow* s = area.addSubWindow(otra);
  s->show();
  area.setActiveSubWindow(s);
  procesar();
  area.setActiveSubWindow(w->marco());
  procesar();
  EXPECT_EQ(area.activeSubWindow(), w->marco());
  EXPECT_EQ(peer.peticiones().size(), 2u) << "the same question is not sent on every activation";

  // The cashier writes a question of their own: a double quote travels as &quot;, a backslash as "-".
  w->DBMemo2->setFocus();
  // The typed text replaces what the box holds; without this it would be added to it.
  w->DBMemo2->selectAll();
  QTest::keyClicks(w->DBMemo2, R"(Que pasa con "FV-1")");
  QTest::keyClick(w->DBMemo2, Qt::Key_Return);
  QTest::keyClicks(w->DBMemo2, R"(en C:\datos)");
  EXPECT_EQ(w->DBMemo2->toPlainText(), "Que pasa con \"FV-1\"\nen C:\\datos") << "Enter writes a line break";
  // One reply is queued per F2 and none for a login: the token of the first login serves the later
  // questions, so the total is 1 login and 3 questions.
  peer.responder(json(200, R"({"text":"dos"})"));
  QTest::keyClick(w->DBMemo2, Qt::Key_F2);
  peer.responder(json(200, R"({"text":"tres"})"));
  QTest::keyClick(w->DBMemo2, Qt::Key_F2);

  const auto p = peer.peticiones();
  ASSERT_EQ(p.size(), 4u) << "F2 sends the box, also again";
  // The line break typed with Enter is dropped without a space, so "FV-1" and "en" meet in the
  // message.
  EXPECT_EQ(p[2].cuerpo, R"({"sender":"KVO2026DEMO001","message":"ERRORES:Que pasa con &quot;FV-1&quot;en C:-datos"})");
  EXPECT_EQ(p[3].cuerpo, p[2].cuerpo);
  EXPECT_TRUE(historial(w).endsWith("Ketrova:\ntres"));
  EXPECT_TRUE(e.dialogos.registro().empty());

  QTest::keyClick(w->DBMemo2, Qt::Key_Escape, Qt::ShiftModifier);
  procesar();
  // The one subwindow left is the plain one added above.
  EXPECT_EQ(area.subWindowList().size(), 1) << "Esc closes the chat";
}

TEST_F(Chat, RechazosYFallasSeMuestranYNoSeEnviaSinSesion) {
  // An empty "mensaje" means that no message box may appear. The first three cases end without a
  // session, so the question stays unsent; in the last the login works and the question itself is
  // refused. The &quot; of the 401 body must reach the box as real quotes.
  struct Caso {
    const char* nombre;
    ServidorHttpsPrueba::Certificado certificado;
    std::vector<Respuesta> respuestas;
    size_t peticiones;     // requests that reach the peer
    QString mensaje;       // in a message box
    QString en_historial;  // at the end of the history
  } casos[] = {
      {"log-in sin token",
       ServidorHttpsPrueba::Certificado::Confiable,
       {json(200, R"({"ok": true})")},
       1,
       {},
       "no hay una sesión abierta con el asistente."},
      {"log-in rechazado",
       ServidorHttpsPrueba::Certificado::Confiable,
       {json(401, R"(Usuario &quot;soporte.tienda&quot; no autorizado)")},
       1,
       R"(Usuario "soporte.tienda" no autorizado)",
       "no hay una sesión abierta con el asistente."},
      {"certificado no confiable",
       ServidorHttpsPrueba::Certificado::NoConfiable,
       {},
       0,
       "certificado",
       "no hay una sesión abierta con el asistente."},
      {"la pregunta falla con 500",
       ServidorHttpsPrueba::Certificado::Confiable,
       {json(200, R"({"token":"abcdefgh"})"), json(500, R"({"error":"cuota agotada"})")},
       2,
       R"({"error":"cuota agotada"})",
       "Que significa el mensaje deadlock"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    // A new peer for each case starts its request count at zero, and with it comes a new address
    // to store.
    ServidorHttpsPrueba peer(c.certificado);
    configurar(peer);
    for (const auto& r : c.respuestas) peer.responder(r);
    // The environment is shared by the cases, so boxes of the previous one would otherwise be
    // counted here.
    e.dialogos.limpiar_registro();
    Tfchaterror* w = preguntar_desde_error("deadlock");
    ASSERT_TRUE(w);
    EXPECT_EQ(peer.peticiones().size(), c.peticiones);
    if (c.mensaje.isEmpty()) {
      EXPECT_TRUE(e.dialogos.registro().empty());
    } else {
      ASSERT_EQ(e.dialogos.registro().size(), 1u);
      EXPECT_TRUE(e.dialogos.registro()[0].texto.contains(c.mensaje, Qt::CaseInsensitive))
          << e.dialogos.registro()[0].texto.toStdString();
    }
    EXPECT_TRUE(historial(w).endsWith(c.en_historial)) << historial(w).toStdString();
    // This heading stands above an answer, and none of the cases gets one.
    EXPECT_FALSE(historial(w).contains("Ketrova:"));
    // The chat is closed so that the next case opens a new one with an empty history.
    w->cerrar();
    procesar();
  }
  // The log is read once, after the loop, since it gathers the lines of all the cases.
  EXPECT_TRUE(log().contains("Request failed: Error: ")) << "the refused certificate is recorded";
}

// The error dialog's buttons are reached by keyboard: Shift+Tab from "Aceptar" to the assistant's, Space opens the
// chat.
TEST_F(Chat, ElBotonDelAsistenteSeAlcanzaConElTeclado) {
  Tfmenserror d;
  d.mensaje = "deadlock";
  d.show();
  // Keyboard focus moves only inside the active window.
  QApplication::setActiveWindow(&d);
  d.Button1->setFocus();
  QTest::keyClick(d.Button1, Qt::Key_Tab, Qt::ShiftModifier);
  // Fatal, since the Space below has to go to the assistant's button.
  ASSERT_EQ(QApplication::focusWidget(), d.AdvGlowButton2);
  QTest::keyClick(d.AdvGlowButton2, Qt::Key_Space);
  procesar();
  auto* s = area.activeSubWindow();
  ASSERT_TRUE(s && qobject_cast<Tfchaterror*>(s->widget()));
  EXPECT_FALSE(d.isVisible());
}

TEST_F(Chat, SinConfiguracionLoDiceYNoEnviaNada) {
  // One peer serves all the cases, because none of them may reach it; its list is checked once at
  // the end.
  ServidorHttpsPrueba peer;
  struct Caso {
    const char* nombre;
    std::function<void()> ajustar;
    QString falta;
  } casos[] = {
      {"nada", [] {}, "la dirección https del servicio"},
      {"identificador de 13", [&] { configurar(peer, "KVO2026DEMO01"); }, "identificador de 14 caracteres"},
      {"sin clave",
       [&] {
         configurar(peer);
         kv::secretos().guardar("ASISTENTE", "CLAVE", "");
       },
       "cuenta del asistente"},
      {"http",
       [&] {
         configurar(peer);
         kv::secretos().guardar("ASISTENTE", "DIRECCION", peer.url("").replace("https:", "http:"));
       },
       "la dirección https del servicio"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    // Removing the stored secrets makes each case start from nothing, so that only what its
    // "ajustar" saves is there.
    QFile::remove(kv::secretos().ruta());
    c.ajustar();
    Tfchaterror* w = preguntar_desde_error("deadlock");
    ASSERT_TRUE(w);
    const QString h = historial(w);
    // The history opens with what is missing and closes with the notice that the question was not
    // sent; "falta" is the part that differs from case to case.
    EXPECT_TRUE(h.startsWith("El asistente de Ketrova no está configurado en esta instalación")) << h.toStdString();
    EXPECT_TRUE(h.contains(c.falta)) << h.toStdString();
    EXPECT_TRUE(h.endsWith("La pregunta no se envió: el asistente no está configurado en esta instalación."));
    w->cerrar();
    procesar();
  }
  EXPECT_TRUE(peer.peticiones().empty());
  EXPECT_TRUE(e.dialogos.registro().empty());
  EXPECT_TRUE(log().isEmpty());
}

// While the answer is awaited the waiting panel shows and the timers change its text.
TEST_F(Chat, MientrasEsperaElPanelSeVeYLosRelojesCorren) {
  ServidorHttpsPrueba peer;
  configurar(peer);
  peer.responder(json(200, R"({"token":")" + kToken + R"("})"));
  peer.responder({.estado = 200,
                  .cabeceras = {{"Content-Type", "application/json"}},
                  .cuerpo = R"({"text":"ok"})",
                  .demora_ms = 600});
  // The window is created here and not through the error dialog, because its timers have to be
  // shortened before it is shown and starts asking.
  auto* w = qobject_cast<Tfchaterror*>(kv::crear_ventana("Tfchaterror"));
  ASSERT_TRUE(w);
  w->agregar_pregunta("Que significa el mensaje deadlock");
  // With 60 and 120 ms both timers fire well within the 600 ms the answer is held back.
  w->Timer1->setInterval(60);
  w->Timer2->setInterval(120);
  // Seen when the first timer fires, that is during the wait.
  bool panel_visible = false;
  QString texto_espera;
  // The window's own handler has already run when this one does, so the label is read with the
  // text the first timer gives it.
  QObject::connect(w->Timer1, &QTimer::timeout, w, [&] {
    panel_visible = w->AdvPanel1->isVisible();
    texto_espera = w->Label1->text();
  });
  kv::mostrar_hija(w);
  procesar();
  ASSERT_EQ(peer.peticiones().size(), 2u);
  EXPECT_TRUE(panel_visible);
  EXPECT_EQ(texto_espera, "Esto esta tomando más tiempo del esperado, espera un poco ...");
  // The label keeps the second timer's text after the wait; the first one's was caught by the
  // handler above.
  EXPECT_EQ(w->Label1->text(), "La información a consultar es muy gande, espera un poco más ...")
      << "both timers ran during the wait";
  EXPECT_FALSE(w->AdvPanel1->isVisible());
  EXPECT_FALSE(w->Timer1->isActive() || w->Timer2->isActive());
  EXPECT_TRUE(historial(w).endsWith("Ketrova:\nok"));
}

// convcadena is static and works on any text box, so no fixture, peer or database is needed.
TEST(ChatNegritas, ParesDeAsteriscos) {
  // Markers pair from the left: in "x ** y ** z **" the first two make " y " bold, spaces
  // included, and the third has no partner and is only removed. Bold that crosses a line break
  // counts as two entries, one for each line.
  struct Caso {
    QString entrada, texto;
    QStringList negritas;
  } casos[] = {
      {"a **b** c", "a b c", {"b"}},           {"**uno** y **dos**", "uno y dos", {"uno", "dos"}},
      {"sin marcas", "sin marcas", {}},        {"**suelto", "suelto", {}},
      {"x ** y ** z **", "x  y  z ", {" y "}}, {"**a\nb**", "a\nb", {"a", "b"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.entrada.toStdString());
    QTextEdit memo;
    memo.setPlainText(c.entrada);
    Tfchaterror::convcadena(&memo);
    EXPECT_EQ(memo.toPlainText(), c.texto);
    QStringList negritas;
    // A fragment is a run of equal format within one block, so each bold run gives one entry.
    for (QTextBlock b = memo.document()->begin(); b.isValid(); b = b.next())
      for (auto it = b.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().fontWeight() == QFont::Bold) negritas << it.fragment().text();
    EXPECT_EQ(negritas, c.negritas);
  }
}

}  // namespace
