// The order view's "F11:WMS" against real HTTPS peers with the test CA on 127.0.0.1: the access setting as a
// table (and the installation's secrets over it), the `validarSalidas` message compared with golden bytes (a
// customer with "&", "<", quotes, "#" and "+"; cities with and without " - "; no purchase order), each verdict
// of the service, a redirection to another server without the credentials, and the request log without them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <map>

#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "platform/secretos.h"
#include "sales/conspedido.h"
#include "sales/registro.h"
#include "tests/support/entorno.h"
#include "tests/support/servidor_https.h"

using kv::test::Entorno;
using kv::test::ServidorHttpsPrueba;

namespace {

// Fixture for the order view: each test gets its own Entorno with a desk connected as CAJERO, and
// order 1 and its customer rewritten with characters the message has to treat specially. A test
// normally sets the access with ajuste(), queues the server's replies, opens the view with abrir()
// and presses the button with pulsar_wms(), which returns the last text shown.
class WmsPedidoTest : public ::testing::Test {
 protected:
  // The connection comes first because the rest works through e->dm: the data modules are created
  // from it, the CA goes into its application folder and the rows are written on its database.
  void SetUp() override {
    e = std::make_unique<Entorno>(kv::test::InstalacionPrueba::Modo::Embebido);
    e->conectar("CAJERO");
    kv::crear_modulos_datos(e->dm.get());
    kv::registrar_ventanas_sales();
    kv::test::instalar_ca(e->dm->diraplicacion());
    // UPDATE OR INSERT with MATCHING leaves one granted row per option, whether or not the
    // database already had one.
    for (int opcion : {4, 51, 53, 61, 63})
      sql("UPDATE OR INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) "
          "VALUES ('CAJERO', 'FACTURACION', ?, 'S') MATCHING (USER_COD, ACUS_MODULO, ACUS_OPCION)",
          {opcion});
    // Order PE 000001 of the hardware store, two lines (1001 × 10, 1002 × 4), purchase order OC-4471.
    sql("UPDATE PEDIDOS SET PEDI_FECHA = '2026-03-05', PEDI_ENTREGA = '2026-03-09', "
        "PEDI_NOMTERC = 'FERRETERIA A&B <SAS>' WHERE PEDI_ID = 1");
    sql("UPDATE OR INSERT INTO PAISES (PAIS_ID, PAIS_NOM) VALUES ('169', 'COLOMBIA') MATCHING (PAIS_ID)");
    // The name carries " - " so that the message can show the cut: only "MEDELLIN " is sent, with
    // the space that stood before the dash.
    sql("UPDATE CIUDADES SET CIUD_NOM = 'MEDELLIN - ANTIOQUIA', CIUD_DPTO = 'ANTIOQUIA' WHERE CIUD_COD = '05001'");
    // Quotes, "#" and "+" are put in the contact and the address because they are treated
    // differently: quotes travel as they are, while "#" and "+" each become a space.
    sql("UPDATE TERCEROS SET TERC_EMAIL = 'compras@ferre.co', TERC_CONTACTO = 'ANA \"LA JEFE\" #2', "
        "TERC_DIR = 'CRA 7 # 12+30', PAIS_ID = '169', CIUD_COD = '05001' WHERE TERC_NIT = '800123456'");
  }
  // The window goes while e, whose data it works on, still exists. The QPointer is null when the
  // test opened no view or the view is already gone, so nothing is deleted twice.
  void TearDown() override {
    if (w) {
      w->hide();
      delete w;
    }
  }
  void sql(const QString& texto, const QVariantList& p = {}) { kv::ejecutar(e->dm->Ketrova, texto, p); }
  // The configuration is loaded again after the write because tests change the setting while the
  // view stays open, and the next press has to see the new value.
  void ajuste(const QString& valor) {
    sql("UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
        "VALUES ('FACTURACION', 'PEDIDOS', 'URL WEBSERVICE WMS', ?) "
        "MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
        {valor});
    e->dm->cargue_configuracion();
  }
  // The order view as its openers open it (the order's id in the hand-over field).
  kv::ventas::VistaPedido* abrir(int id = 1) {
    // The id has to be in place before the window is created, since nothing passes it to the view
    // afterwards.
    fdmfact->id_pedido = QString::number(id);
    w = qobject_cast<kv::ventas::VistaPedido*>(kv::crear_ventana("Tfconspedido", nullptr));
    if (w) {
      w->resize(1300, 700);
      w->show();
      QApplication::setActiveWindow(w);
      // A short limit, so that the case whose server never answers ends after about a second and a
      // half.
      w->ajustes_wms.tiempo_limite = std::chrono::milliseconds(1500);
    }
    return w;
  }
  // "F11:WMS" is pressed with the mouse (the button has no key); the text the view showed.
  QString pulsar_wms() {
    // Clearing the record first ties the returned text to this press. Only the last text is
    // returned, so a test that cares about extra messages has to look at textos() itself; an empty
    // result means that nothing was shown.
    e->dialogos.limpiar_registro();
    QTest::mouseClick(w->BWMS, Qt::LeftButton);
    const QStringList t = e->dialogos.textos();
    return t.isEmpty() ? QString() : t.last();
  }
  // A file that cannot be opened reads as empty, which the tests notice because they also count
  // the entries they expect, besides looking for what must be absent.
  QString log() {
    QFile f(e->dm->diraplicacion() + "/Facturacion/LOGRESTWMS.TXT");
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
  }
  std::unique_ptr<Entorno> e;
  QPointer<kv::ventas::VistaPedido> w;
};

// The Authorization value of HTTP Basic: the word, a space and the Base64 of "user:password" as
// one string.
QByteArray basica(const char* usuario_clave) { return "Basic " + QByteArray(usuario_clave).toBase64(); }

// The elements of arreglo_salidas outside the details, by name.
std::map<QString, QString> elementos(const QByteArray& m) {
  // Values stay escaped as they were sent, so "&lt;" is compared as "&lt;". A name that appears
  // twice keeps its last value, which is why the text is cut at the first <detalles>.
  std::map<QString, QString> r;
  QString t = QString::fromUtf8(m);
  t = t.left(t.indexOf("<detalles>"));
  // Only elements without children or attributes match: the text may not contain "<" and the
  // closing tag must repeat the name. Envelope, Body and arreglo_salidas are therefore passed
  // over. The second alternative takes self-closed elements.
  QRegularExpression re(R"( <([a-z_0-9]+)>([^<]*)</\1>| <([a-z_0-9]+)/>)");
  for (auto it = re.globalMatch(t); it.hasNext();) {
    const auto x = it.next();
    // An empty first group means the self-closed form matched; its name is then in group 3 and its
    // value is empty.
    if (x.captured(1).isEmpty())
      r[x.captured(3)] = QString();
    else
      r[x.captured(1)] = x.captured(2);
  }
  return r;
}

// The setting is split at its first two "|", so "url|bodega|Cl4ve|Wms" gives the password
// "Cl4ve|Wms". A stored secret replaces the address or the password independently of the other,
// and the user comes from the setting: with an empty setting and both secrets, the credentials are
// ":Secr3taWms".
TEST_F(WmsPedidoTest, ElAjusteComoTablaYLosSecretosEncimaDeEl) {
  ServidorHttpsPrueba wms;
  const QString url = wms.url("/ws/Salidas");
  const QString sin_servicio =
      "El pedido no se envió al WMS: el servicio no está configurado (\"URL WEBSERVICE WMS\" debe tener "
      "dirección|usuario|clave).";
  // One row of the table. "DIR" stands for the server's real address, whose port is known only
  // while the test runs.
  struct Caso {
    QString ajuste;
    const char* secreto_direccion;  // [WMS] "FACTURACION DIRECCION"; "" none
    const char* secreto_clave;      // [WMS] "FACTURACION CLAVE"; "" none
    const char* autorizacion;       // nullptr: nothing sent
  } casos[] = {
      {"", "", "", nullptr},
      {url + "|bodega", "", "", nullptr},  // one "|"
      {"|bodega|Cl4veWms", "", "", nullptr},
      {"  |bodega|Cl4veWms", "", "", nullptr},
      {url + "|bodega|Cl4veWms", "", "", "bodega:Cl4veWms"},
      {url + "|bodega|Cl4ve|Wms", "", "", "bodega:Cl4ve|Wms"},
      {url + "|bodega|vieja", "", "Secr3taWms", "bodega:Secr3taWms"},
      {"", "DIR", "Secr3taWms", ":Secr3taWms"},
      {"|bodega|vieja", "DIR", "", "bodega:vieja"},
  };
  // One view serves the whole table, so each case also shows that the press uses the current
  // setting and secrets and not those from when the view opened.
  ASSERT_TRUE(abrir());
  size_t enviados = 0;
  for (const Caso& c : casos) {
    // Both secrets are written in every round, empty ones included, so that a case does not
    // inherit those of the case before it.
    kv::secretos().guardar("WMS", "FACTURACION DIRECCION", QString(c.secreto_direccion) == "DIR" ? url : QString());
    kv::secretos().guardar("WMS", "FACTURACION CLAVE", c.secreto_clave);
    ajuste(c.ajuste);
    // A reply is queued only where a request is expected.
    if (c.autorizacion) wms.responder({.cuerpo = "<r><estado>OK</estado></r>"});
    const QString visto = pulsar_wms();
    const auto p = wms.peticiones();
    // Without complete access the request count must stay where it was, besides the message being
    // the right one.
    if (!c.autorizacion) {
      EXPECT_EQ(visto, sin_servicio) << c.ajuste.toStdString();
      EXPECT_EQ(p.size(), enviados) << c.ajuste.toStdString();
      continue;
    }
    // The count is asserted before p.back() is read, so that the checks below look at this case's
    // request and not at an earlier one.
    ASSERT_EQ(p.size(), ++enviados) << c.ajuste.toStdString();
    EXPECT_EQ(visto, "Pedido correctamente enviado al WMS") << c.ajuste.toStdString();
    EXPECT_EQ(p.back().linea, "POST /ws/Salidas HTTP/1.1");
    EXPECT_EQ(p.back().cabecera("Authorization"), basica(c.autorizacion)) << c.ajuste.toStdString();
    EXPECT_EQ(p.back().cabecera("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(p.back().cabecera("User-Agent"), "Mozilla/4.0");
  }
  // Without the setting's row at all: one message, the view's own.
  sql("DELETE FROM CONFIGURACION WHERE CONF_MODULO = 'FACTURACION' AND CONF_CATEGORIA = 'PEDIDOS' AND "
      "CONF_PROPIEDAD = 'URL WEBSERVICE WMS'");
  e->dm->cargue_configuracion();
  // The last case left its address in the secrets but no password, so only the address has to be
  // cleared for the service to count as not configured.
  kv::secretos().guardar("WMS", "FACTURACION DIRECCION", QString());
  EXPECT_EQ(pulsar_wms(), sin_servicio);
  // pulsar_wms() returns only the last text, so the number of texts is checked apart.
  EXPECT_EQ(e->dialogos.textos().size(), 1) << e->dialogos.textos().join(" | ").toStdString();

  // Nothing was written to the order; every send is logged, never a password.
  const QString l = log();
  // Five of the nine cases send; the other four and the press without the row must leave no entry.
  EXPECT_EQ(l.count("Enviar PEDIDO PE000001"), static_cast<int>(enviados));
  for (const char* secreto : {"Cl4veWms", "Secr3taWms", "Cl4ve|Wms"}) EXPECT_FALSE(l.contains(secreto)) << secreto;
  EXPECT_FALSE(l.contains("Basic "));
}

TEST_F(WmsPedidoTest, ElMensajeDelPedidoByteAByte) {
  ServidorHttpsPrueba wms;
  ajuste(wms.url("/ws") + "|bodega|Cl4veWms");
  // One reply for each of the three presses below, queued in advance.
  for (int i = 0; i < 3; ++i) wms.responder({.cuerpo = "<r><estado>OK</estado></r>"});
  ASSERT_TRUE(abrir());
  EXPECT_EQ(pulsar_wms(), "Pedido correctamente enviado al WMS");
  // What the golden text fixes: "&" becomes "y" and "<" becomes "&lt;"; city 05001 is split into
  // department 05 and city 001; fecha keeps its dashes while fecha_envio uses slashes; each line
  // of the order has its own <detalles>. The runs of spaces count too: "7 # 12+30" turns into "7",
  // three spaces, "12 30".
  const QByteArray esperado =
      "<Envelope xmlns=\"http://schemas.xmlsoap.org/soap/envelope/\"> <Body> <validarSalidas "
      "xmlns=\"http://wms.ketrova.co/Salidas/\"> <arreglo_salidas xmlns=\"\"> <punto>CEDI</punto> "
      "<salida>000001</salida> <fecha>2026-03-05</fecha> <identificacion>800123456</identificacion> "
      "<nombre>FERRETERIA AyB &lt;SAS&gt;</nombre> <pais>169</pais> <nombre_pais>COLOMBIA</nombre_pais> "
      "<departamento>05</departamento> <nombre_departamento>ANTIOQUIA</nombre_departamento> <ciudad>001</ciudad> "
      "<nombre_ciudad>MEDELLIN </nombre_ciudad> <zona>SIN</zona> <email>compras@ferre.co</email> <contacto>ANA "
      "\"LA JEFE\"  2</contacto> <tipo_salida>C</tipo_salida> <clasificador2>PEDIDO</clasificador2> "
      "<campo1>PEDIDO</campo1> <direccion>CRA 7   12 30</direccion> "
      "<tipo_documento_referencia>PE</tipo_documento_referencia> <documento_referencia>OC-4471</documento_referencia> "
      "<prioridad>1</prioridad> <fecha_envio>2026/03/09</fecha_envio> <detalles>   <articulo>1001</articulo>   "
      "<sscc_completo>N</sscc_completo>   <cantidad>10</cantidad> </detalles> <detalles>   "
      "<articulo>1002</articulo>   <sscc_completo>N</sscc_completo>   <cantidad>4</cantidad> </detalles> "
      "</arreglo_salidas> </validarSalidas> </Body>  </Envelope>";
  ASSERT_EQ(wms.peticiones().size(), 1u);
  EXPECT_EQ(wms.peticiones()[0].cuerpo, esperado);

  // A city without " - ", a customer without e-mail (the contact is the order's name), no purchase order and a
  // name with "<" and quotes that must stay text.
  sql("UPDATE PEDIDOS SET PEDI_ORDENCLI = NULL, PEDI_NOMTERC = 'A+B \"<x/>\" & CIA' WHERE PEDI_ID = 1");
  sql("UPDATE TERCEROS SET TERC_EMAIL = NULL, CIUD_COD = '11001' WHERE TERC_NIT = '800123456'");
  EXPECT_EQ(pulsar_wms(), "Pedido correctamente enviado al WMS");
  auto v = elementos(wms.peticiones()[1].cuerpo);
  // The replacements in one value: "+" is a space, "&" is "y", the angle brackets are escaped and
  // the quotes stay.
  EXPECT_EQ(v["nombre"], "A B \"&lt;x/&gt;\" y CIA");
  EXPECT_EQ(v["contacto"], v["nombre"]);
  EXPECT_EQ(v["email"], "");
  // Without a purchase order the reference falls back to the order's own number, the same as in
  // <salida>.
  EXPECT_EQ(v["documento_referencia"], "000001");
  EXPECT_EQ(v["departamento"], "11");
  EXPECT_EQ(v["ciudad"], "001");
  EXPECT_EQ(v["nombre_departamento"], "BOGOTA");
  // With no " - " in the city's name there is nothing to cut, and the element is sent empty
  // instead of with the whole name.
  EXPECT_EQ(v["nombre_ciudad"], "");
  EXPECT_EQ(wms.peticiones()[1].cuerpo.count("<detalles>"), 2);

  // A customer without city or country: the service's defaults.
  sql("UPDATE TERCEROS SET CIUD_COD = NULL, PAIS_ID = NULL WHERE TERC_NIT = '800123456'");
  EXPECT_EQ(pulsar_wms(), "Pedido correctamente enviado al WMS");
  v = elementos(wms.peticiones()[2].cuerpo);
  EXPECT_EQ(v["pais"], "169");
  // SetUp stored this country as "COLOMBIA", so the different case shows that the name is the
  // default and was not read from PAISES.
  EXPECT_EQ(v["nombre_pais"], "Colombia");
  EXPECT_EQ(v["departamento"], "11");
  EXPECT_EQ(v["nombre_departamento"], "Bogotá D.C.");
  EXPECT_EQ(v["ciudad"], "001");
  EXPECT_EQ(v["nombre_ciudad"], "Bogotá D.C.");
}

// Runs the replies of a working server first, then the connections that fail, then the
// redirection, and reads the log once at the end for all of them.
TEST_F(WmsPedidoTest, CadaVeredictoDelServicioYElRegistroSinCredenciales) {
  ServidorHttpsPrueba wms;
  ajuste(wms.url("/ws") + "|bodega|Cl4veWms");
  ASSERT_TRUE(abrir());
  // The rules behind the expected texts: OK is accepted with 201 as well as 200. A refusal in a
  // 200 reply shows its mensaje after "WMS:", or a fixed text if it has none. An error status
  // shows the mensaje without that prefix, else the body, else the status line. Numeric entities
  // and &quot;, &amp;, &lt; and &gt; are decoded ("&#x31;002" is "1002"), but "&iacute;" stays as
  // written.
  struct Caso {
    ServidorHttpsPrueba::Respuesta respuesta;
    QString visto;
  } casos[] = {
      {{.cuerpo = "<r><estado>OK</estado><mensaje>bien</mensaje></r>"}, "Pedido correctamente enviado al WMS"},
      {{.estado = 201, .cuerpo = "<r><estado>OK</estado></r>"}, "Pedido correctamente enviado al WMS"},
      {{.cuerpo = "<r><estado>ERROR</estado><mensaje>Art&iacute;culo 1002 &quot;sin stock&quot; &amp; "
                  "bloqueado</mensaje></r>"},
       "WMS:Art&iacute;culo 1002 \"sin stock\" & bloqueado"},
      {{.cuerpo = "<r><estado>ERROR</estado><mensaje>Art&#237;culo &#x31;002 &lt;bloqueado&gt;</mensaje></r>"},
       "WMS:Artículo 1002 <bloqueado>"},
      {{.cuerpo = "<r><estado>PENDIENTE</estado></r>"}, "WMS: el servicio no aceptó el pedido y no dijo por qué."},
      {{.estado = 500, .cuerpo = "<f><mensaje>Cliente 800123456 no existe</mensaje></f>"},
       "Cliente 800123456 no existe"},
      {{.estado = 500, .cuerpo = "Error interno &amp; reinicio"}, "Error interno & reinicio"},
      {{.estado = 401}, "El WMS respondió 401 Unauthorized sin mensaje."},
  };
  for (const Caso& c : casos) {
    wms.responder(c.respuesta);
    EXPECT_EQ(pulsar_wms(), c.visto);
  }
  // One request per press: an error status is not tried again.
  EXPECT_EQ(wms.peticiones().size(), std::size(casos));

  // A server that never answers, one whose certificate no one vouches for, an address without https.
  ServidorHttpsPrueba lento;
  // The request is taken and left without a reply, so the press ends by the limit set in abrir().
  lento.responder({.sin_respuesta = true});
  ajuste(lento.url("/ws") + "|bodega|Cl4veWms");
  EXPECT_TRUE(pulsar_wms().startsWith("No se pudo enviar el pedido al WMS: "));
  ServidorHttpsPrueba ajeno(ServidorHttpsPrueba::Certificado::NoConfiable);
  ajuste(ajeno.url("/ws") + "|bodega|Cl4veWms");
  EXPECT_TRUE(pulsar_wms().startsWith("No se pudo enviar el pedido al WMS: "));
  // The connection is dropped at the certificate, before the request and its credentials go out.
  EXPECT_TRUE(ajeno.peticiones().empty());
  ajuste("http://127.0.0.1:1/ws|bodega|Cl4veWms");
  // This address gets a text of its own instead of the general one for a failed connection.
  EXPECT_EQ(pulsar_wms(), "El pedido no se envió al WMS: la dirección del servicio debe empezar por https://");

  // A redirection to another server does not take the credentials along.
  ServidorHttpsPrueba otro;
  otro.responder({.cuerpo = "<r><estado>OK</estado></r>"});
  wms.responder({.estado = 302, .cabeceras = {{"Location", otro.url("/ws").toUtf8()}}});
  ajuste(wms.url("/ws") + "|bodega|Cl4veWms");
  pulsar_wms();
  // The request must have reached the second server, or the missing header would prove nothing.
  ASSERT_EQ(otro.peticiones().size(), 1u);
  EXPECT_FALSE(otro.peticiones()[0].tiene("Authorization"));

  const QString l = log();
  // One entry per press: the table's eight and the four after it (no answer, unknown certificate,
  // no https, redirection).
  EXPECT_EQ(l.count("Enviar PEDIDO PE000001"), static_cast<int>(std::size(casos)) + 4);
  EXPECT_TRUE(l.contains("Request done, StatusCode 500")) << l.toStdString();
  EXPECT_TRUE(l.contains("Request failed: Error: ")) << l.toStdString();
  EXPECT_FALSE(l.contains("Cl4veWms"));
  // The encoded pair is searched too, because the plain password would not be found inside a
  // logged header.
  EXPECT_FALSE(l.contains(QByteArray("bodega:Cl4veWms").toBase64()));
  // The order is never marked as sent: nothing of it changed.
  EXPECT_EQ(kv::valor_unico(e->dm->Ketrova, "SELECT COUNT(*) FROM PEDIDOS_DETALLE WHERE PEDI_ID = 1").toInt(), 2);
}

TEST_F(WmsPedidoTest, LaCotizacionNoTieneWms) {
  // The quotation view takes its id from a field of its own, also set before the window is
  // created.
  fdmfact->id_cotizacion = "3";
  QPointer<kv::ventas::VistaPedido> c =
      qobject_cast<kv::ventas::VistaPedido*>(kv::crear_ventana("Tfconscotizacion", nullptr));
  ASSERT_TRUE(c);
  c->show();
  // Checked after show(), since a child that has not been shown yet counts as hidden anyway.
  EXPECT_TRUE(c->BWMS->isHidden());
  // This window is not in w, so TearDown would not delete it.
  delete c;
}

}  // namespace
