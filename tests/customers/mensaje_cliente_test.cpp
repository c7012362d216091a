// A message from the customer editor to the customer's mobile number through the messaging service on a local
// HTTPS peer: the body compared with the service's bytes (quote, backslash and line break), the country prefix,
// the log-in once a day.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "customers/modcliente.h"
#include "customers/registro.h"
#include "data/dm.h"
#include "data/dmter.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "net/mensajeria.h"
#include "platform/secretos.h"
#include "tests/support/entorno.h"
#include "tests/support/servidor_https.h"

using kv::test::ServidorHttpsPrueba;

namespace {

TEST(MensajeCliente, CuerpoConComillaBarraYSaltoDeLinea) {
  kv::test::Entorno e;
  e.conectar();
  // The text goes through the HTML encoding first (quote as an entity, backslash as "-", line break as a
  // blank), then into the JSON string.
  const QString texto = fdm->Htmlencode("Hola \"Ana\"\\ saldo\nGracias");
  EXPECT_EQ(Tfmodcliente::cuerpo_mensaje("900111222", "573104445566", texto),
            QByteArray("{ \"clientId\": \"900111222\", \"phone\": \"573104445566\", "
                       "\"message\": \"Hola &quot;Ana&quot;- saldo Gracias\" }"));
  // Whatever reaches the body is escaped by the JSON library.
  EXPECT_EQ(Tfmodcliente::cuerpo_mensaje("9", "57", "a\"b\\c\nd"),
            QByteArray("{ \"clientId\": \"9\", \"phone\": \"57\", \"message\": \"a\\\"b\\\\c\\nd\" }"));
}

TEST(MensajeCliente, EnviadoConElPrefijoYUnSoloLoginAlDia) {
  kv::test::Entorno e;
  e.conectar();
  kv::crear_modulos_datos(e.dm.get());
  kv::registrar_ventanas_customers();
  fdm->modulo = "CAJA";
  fdm->principal().nit_compania = "900111222";
  kv::test::instalar_ca(e.inst.directorio());
  kv::net::olvidar_token_mensajeria();
  ServidorHttpsPrueba peer;
  kv::secretos().guardar("MENSAJERIA", "DIRECCION", peer.url(""));
  kv::ejecutar(fdm->Ketrova,
               "INSERT INTO AUDITORIA (TIDO_COD, AUDI_IDDOC, AUDI_OPER, AUDI_DATOS) VALUES (500, 1, 'I', ?)",
               {"{\"user\":\"empresa\",\"password\":\"clave-msj\"}"});
  kv::ejecutar(fdm->Ketrova,
               "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
               "VALUES ('GENERAL', 'GENERAL', 'PREFIJO DE PASIS PREDETERMINADO PARA MENSAJES DE WHATSAPP', '57') "
               "MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)");
  kv::ejecutar(fdm->Ketrova, "UPDATE TERCEROS SET TERC_FAX = '3104445566' WHERE TERC_NIT = '800123456'");
  peer.responder({.cuerpo = R"({"status":"SUCCESS","token":"tok-msj-1"})"});
  peer.responder({.estado = 201, .cuerpo = R"({"ok":true})"});
  peer.responder({.estado = 500, .cuerpo = "caido"});

  fdmter->nit_tercero = "800123456";
  auto* w = qobject_cast<Tfmodcliente*>(kv::crear_ventana("Tfmodcliente"));
  ASSERT_TRUE(w);
  w->show();
  QApplication::setActiveWindow(w);
  auto enviar = [&](const QString& texto) {
    QTest::mouseClick(w->BMensaje, Qt::LeftButton);
    EXPECT_TRUE(w->PMensaje->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w->EMensaje);
    QTest::keyClicks(w->EMensaje, texto);
    QTest::mouseClick(w->AdvGlowButton13, Qt::LeftButton);
  };
  enviar("Su pedido salio");
  EXPECT_TRUE(e.dialogos.vio(QString::fromUtf8("Mensaje enviado al móvil 573104445566")));
  EXPECT_FALSE(w->PMensaje->isVisible());
  enviar("Otro");
  EXPECT_TRUE(e.dialogos.vio("Error enviando mensaje: caido"));
  const auto p = peer.peticiones();
  ASSERT_EQ(p.size(), 3u) << "one log-in for the day";
  EXPECT_EQ(p[0].linea, "POST /admin/login-user HTTP/1.1");
  EXPECT_EQ(p[1].linea, "POST /send-message HTTP/1.1");
  EXPECT_EQ(p[1].cuerpo,
            QByteArray(R"({ "clientId": "900111222", "phone": "573104445566", "message": "Su pedido salio" })"));
  EXPECT_EQ(p[2].cabecera("Authorization"), "Bearer tok-msj-1");
  delete w;
  kv::net::olvidar_token_mensajeria();
}

}  // namespace
