// The prices of an article and what its saves send on: the rounding codes and tax arithmetic as tables, the
// database's price procedures and the triggers that record each change, the warehouse service's SOAP message
// and the shop's JSON against real HTTPS peers on 127.0.0.1 (credentials only in the Authorization header,
// never in the log), and the prices window driven by keys: a refused save keeps its rows, F6 without a
// default list changes nothing, and a save pushes the shop's variant price and a changed mobile price.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QtCharts/QLineSeries>

#include "articles/hist_precios.h"
#include "articles/precios_articulo.h"
#include "articles/preciosart.h"
#include "articles/registro.h"
#include "articles/tienda.h"
#include "data/dataset.h"
#include "data/envios_articulo.h"
#include "data/ventanas.h"
#include "net/wms.h"
#include "platform/secretos.h"
#include "tests/data/dmart_prueba.h"
#include "tests/net/red_prueba.h"
#include "ui/grilla.h"
#include "ui/grilla_edicion.h"

namespace kv::test {
namespace {

using Certificado = ServidorHttpsPrueba::Certificado;

// The codes read from the table: 5 rounds to fifties, 2 to hundreds, 1 to tens, 0 to units and -2
// to two decimals. An exact half goes to the even multiple: 1025 is 20.5 fifties and drops to 20,
// giving 1000, while 1075 is 21.5 and rises to 22, giving 1100. Anything past the half rounds
// normally, so 1251 with code 2 gives 1300.
TEST(Precios, RedondeoPorCodigoConMitadesAlPar) {
  struct Caso {
    const char* precio;
    int codigo;
    const char* esperado;
  } casos[] = {
      {"1025", 5, "1000"},         {"1075", 5, "1100"},         {"1030", 5, "1050"}, {"1250", 2, "1200"},
      {"1350", 2, "1400"},         {"1251", 2, "1300"},         {"2.5", 0, "2"},     {"3.5", 0, "4"},
      {"1234.565", -2, "1234.56"}, {"1234.575", -2, "1234.58"}, {"999", 1, "1000"},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(precios::redondee(d(c.precio), c.codigo), d(c.esperado)) << c.precio << " código " << c.codigo;
}

// The first argument is taken either as a price before taxes or as one that already holds the
// consumption tax, depending on consumo_en_costo. The three cases share the same rates, so a
// difference between their results comes from a flag alone.
TEST(Precios, ImpuestosDelPrecioMinimoEnAmbasConfiguraciones) {
  // VAT 19 %, consumption 100, ultra-processed 10 % and sugared-drinks 50 only with ARTI_ISVTA.
  precios::Impuestos fuera{d("19"), d("100"), d("10"), d("50"), false, false};
  // Both variants start as copies of fuera and change one flag each. The 10 and 50 are present in
  // all three but count only where isvta is set, which is why fuera gives 1290 and not 1440.
  precios::Impuestos dentro = fuera;
  dentro.consumo_en_costo = true;
  precios::Impuestos saludable = fuera;
  saludable.isvta = true;
  EXPECT_EQ(precios::precio_con_impuestos(d("1000"), fuera), d("1290"));      // 1000·1.19 + 100
  // With consumo_en_costo the 1000 already contains the 100 of consumption, so VAT is charged on
  // 900 only and the 100 is added back untaxed: 900 · 1.19 + 100 = 1171.
  EXPECT_EQ(precios::precio_con_impuestos(d("1000"), dentro), d("1171"));     // 900·1.19 + 100
  EXPECT_EQ(precios::precio_con_impuestos(d("1000"), saludable), d("1440"));  // 1000·1.29 + 50 + 100
  // Typing the price with taxes gives back the price, whatever the consumption setting.
  EXPECT_EQ(precios::precio_sin_impuestos(d("1290"), fuera), d("1000"));
  // The way back does not mirror the way there when consumption is inside the cost: 1290 gives
  // (1290 - 100) / 1.19 = 1000, the same as with fuera, and 1171 is not the amount that leads to
  // 1000.
  EXPECT_EQ(precios::precio_sin_impuestos(d("1290"), dentro), d("1000"));
  // Fixed amounts come off before the rates are divided out: (1440 - 50 - 100) / 1.29 = 1000.
  EXPECT_EQ(precios::precio_sin_impuestos(d("1440"), saludable), d("1000"));
  EXPECT_EQ(precios::costo_con_impuestos(d("1000"), fuera), d("1290"));
  // The cost follows the same split as the price and ends in two decimals: 900.5 · 1.19 + 100 =
  // 1171.595, stored as 1171.60.
  EXPECT_EQ(precios::costo_con_impuestos(d("1000.5"), dentro), d("1171.60"));
}

// The first flag chooses what the gain is divided by. For a price of 1250 and a base of 1000 the
// gain is 250: over the price it is 20 %, over the base 25 %.
TEST(Precios, PorcentajeDesdeElPrecioEnAmbosSentidos) {
  EXPECT_EQ(*precios::porcentaje_de_precio(d("1250"), d("1000"), {}, false, false), d("20"));
  EXPECT_EQ(*precios::porcentaje_de_precio(d("1250"), d("1000"), {}, true, false), d("25"));
  // Here the third amount counts toward the gain: 1150 - 1000 + 100 = 250, and 250 over the base
  // of 1000 is 25 %.
  EXPECT_EQ(*precios::porcentaje_de_precio(d("1150"), d("1000"), d("100"), true, true), d("25"));
  // A zero price or base leaves the percentage as it is.
  EXPECT_FALSE(precios::porcentaje_de_precio(d("0"), d("1000"), {}, false, false));
  // Each of the two refusals has a zero in the place the flag would divide by: the price in the
  // first, the base in this one. The result is then an empty optional, not a percentage of zero.
  EXPECT_FALSE(precios::porcentaje_de_precio(d("1250"), d("0"), {}, true, false));
}

// The setting is address, user and password parted by bars. Only the first two bars separate, so a
// password may contain one: "a|b" comes through whole. Without an address or without the second
// bar there is no access at all, while an empty user and password are accepted.
TEST(Wms, AjusteDeAcceso) {
  struct Caso {
    const char* valor;
    bool envia;
    const char *direccion, *usuario, *clave;
  } casos[] = {
      {"https://wms/ws|bodega|s3cr3t", true, "https://wms/ws", "bodega", "s3cr3t"},
      {"https://wms/ws|bodega|a|b", true, "https://wms/ws", "bodega", "a|b"},
      {"https://wms/ws|bodega", false, "", "", ""},
      {"|bodega|clave", false, "", "", ""},
      {"", false, "", "", ""},
      {"https://wms/ws||", true, "https://wms/ws", "", ""},
  };
  for (const Caso& c : casos) {
    const auto a = wms::lea_acceso(c.valor);
    ASSERT_EQ(a.has_value(), c.envia) << c.valor;
    // A setting that sends nothing has no parts to compare, and reading them through the empty
    // optional would be undefined.
    if (!a) continue;
    EXPECT_EQ(a->direccion, c.direccion);
    EXPECT_EQ(a->usuario, c.usuario);
    EXPECT_EQ(a->clave, c.clave);
  }
}

// The elements of the message in order, with their texts.
std::vector<std::pair<QString, QString>> elementos(const QByteArray& m) {
  // Elements are kept in a vector of pairs because the message's order is itself checked by
  // position. Texts come back as they were written, with their entities still in place.
  std::vector<std::pair<QString, QString>> r;
  const QString t = QString::fromUtf8(m);
  // The search is confined to the article array, so the tags of the envelope around it are not
  // counted as elements.
  const int i = t.indexOf("<arreglo_articulos xmlns=\"\">");
  const int f = t.indexOf("</arreglo_articulos>");
  // Two forms are recognised, each led by a space: an element with text, whose closing tag must
  // repeat the name through \1, and a self-closed one. The text may not contain "<", so only
  // innermost elements match.
  QRegularExpression re(R"( <([a-z_0-9]+)>([^<]*)</\1>| <([a-z_0-9]+)/>)");
  auto it = re.globalMatch(t.mid(i, f - i));
  while (it.hasNext()) {
    auto m2 = it.next();
    // An empty first group means the self-closed form matched. Its name is then in the third
    // group, and the element is listed with an empty text so that it still takes its place in the
    // count.
    if (m2.captured(1).isEmpty())
      r.emplace_back(m2.captured(3), QString());
    else
      r.emplace_back(m2.captured(1), m2.captured(2));
  }
  return r;
}

// The article is given without subgroup, brand or maker, to show how the message fills the gaps.
// The element count, the first and last names and the outer markup are fixed, since the receiver
// gets the complete list whether or not the article has the data.
TEST(Wms, MensajeSinSubgrupoMarcaNiFabricante) {
  wms::DatosArticulo dat;
  dat.articulo = {{"ARTI_COD", "2001"},
                  {"ARTI_DES", "LECHE & AVENA <1L>"},
                  {"ARTI_UNIDAD", "BOTELL"},
                  {"GRUP_COD", "02"},
                  {"PESO_KG", (d("2500") / Decimal(1000)).toString()},
                  {"ARTI_FECHA", "2026/03/04"},
                  {"ARTI_LARGO", d("30").toString()}};
  dat.nombres = {{"NOMGRUP", "BEBIDAS"}};
  // The second argument is the decimal separator used in the message: the weight 2500 / 1000 is
  // held as 2.5 and must come out as "2,5".
  const QByteArray m = wms::mensaje(dat, ',');
  EXPECT_TRUE(m.startsWith("<Envelope xmlns=\"http://schemas.xmlsoap.org/soap/envelope/\"> <Body> <validarArticulos"));
  EXPECT_TRUE(m.endsWith(" </arreglo_articulos> </validarArticulos> </Body>  </Envelope>")) << m.right(80).data();
  EXPECT_FALSE(m.contains('\n'));
  const auto e = elementos(m);
  // This must stop the test on failure, because the positions 0 and 102 are read directly below.
  ASSERT_EQ(e.size(), 103u);
  // The map serves lookups by name only; it sorts its keys, so the checks on order go through e.
  std::map<QString, QString> v(e.begin(), e.end());
  EXPECT_EQ(e[0].first, "operacion");
  EXPECT_EQ(e[102].first, "porcentaje_tolerancia_menor");
  // A missing code is written as "SIN". The name that goes with the product type stays empty, but
  // for the line and its type both code and name become "SIN".
  EXPECT_EQ(v["tipo_producto"], "SIN");
  EXPECT_EQ(v["nombre_tipo_producto"], "");
  for (const char* k : {"tipo_linea", "nombre_tipo_linea", "linea", "nombre_linea"}) EXPECT_EQ(v[k], "SIN") << k;
  // The code of the presentation is the unit cut to four characters, BOTELL to BOTE, and its name
  // keeps the unit in full.
  EXPECT_EQ(v["presentacion"], "BOTE");
  EXPECT_EQ(v["nombre_presentacion"], "BOTELL");
  // The description holds "&", "<" and ">", which would break the XML if they were written as they
  // are. The replies need the opposite step, which texto_mensaje does for the text shown to the
  // user.
  EXPECT_EQ(v["nombre"], "LECHE &amp; AVENA &lt;1L&gt;");
  EXPECT_EQ(v["nombre_corto"], v["nombre"]);
  EXPECT_EQ(v["peso_bruto"], "2,5");
  EXPECT_EQ(v["peso"], "2,5");
  EXPECT_EQ(v["largo_bruto"], "30");
  // A measure the article does not have is sent as 0, not left empty.
  EXPECT_EQ(v["alto_neto"], "0");
  EXPECT_EQ(v["fecha_ultima_compra"], "2026/03/04");
  EXPECT_EQ(v["nombre_grupo_linea"], "BEBIDAS");
  EXPECT_EQ(wms::texto_mensaje("<r><mensaje>Código &quot;X&quot; &amp; más</mensaje></r>"), "Código \"X\" & más");
}

// The demo company with the test CA in its installation and the article windows registered.
class Envios : public Articulos {
 protected:
  // The mode is passed on so that a derived fixture can ask for a database server; the other tests
  // run on the embedded one.
  explicit Envios(InstalacionPrueba::Modo modo = InstalacionPrueba::Modo::Embebido) : Articulos(modo) {}
  void SetUp() override {
    Articulos::SetUp();
    registrar_ventanas_articles();
    e.dm->principal().es_administrador = true;
    // These settings go with each push. The fixture is built again for every test, so a test may
    // shorten the time limit in its copy without affecting the next.
    ajustes = red.ajustes();
  }
  // A test may install pushes that live on its own stack, as the editor's test does. They are gone
  // by the time this runs, so the installed pointer has to be cleared before anything else can
  // save an article.
  void TearDown() override { instalar_envios_articulo(nullptr); }
  // Reads a log from the folder of the test installation. A log that was never written reads as
  // empty text, so a check that something is absent says little unless an entry is also looked
  // for.
  QString log(const char* nombre) {
    QFile f(red.ruta() + "/" + nombre);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
  }
  void tienda(const ServidorHttpsPrueba& s) {
    conf("INVENTARIO", "ARTICULOS", "API KEY SHOPIFY", "clave:Sup3rSecreta@127");
    conf("INVENTARIO", "ARTICULOS", "URL WEBSERVICE SHOPIFY", s.url("/admin/").mid(12));
  }
  InstalacionRed red;
  net::AjustesHttps ajustes;
};

// The test server hands out its queued replies one per request, so the three calls meet success,
// an error with text and an error without. The result is the text for the user in each case: the
// service's own message when there is one, otherwise the HTTP status.
TEST_F(Envios, WmsAutenticaYRegistraSinClave) {
  ServidorHttpsPrueba wms;
  // The password here contains a bar, Cl4veWms|x, and the header checked below must carry both
  // halves of it.
  conf("INVENTARIO", "ARTICULOS", "URL WEBSERVICE WMS", wms.url("/ws/Articulos") + "|bodega|Cl4veWms|x");
  wms.responder({.cuerpo = "<r><estado>OK</estado></r>"});
  wms.responder(
      {.estado = 500, .cuerpo = "<r><estado>ERROR</estado><mensaje>Grupo &quot;02&quot; no existe</mensaje></r>"});
  wms.responder({.estado = 401});
  EXPECT_EQ(wms::enviar_articulo("2001", ajustes), "Articulo correctamente actualizado en WMS");
  EXPECT_EQ(wms::enviar_articulo("2001", ajustes), "Grupo \"02\" no existe");
  EXPECT_EQ(wms::enviar_articulo("2001", ajustes), "El WMS respondió 401 Unauthorized sin mensaje.");
  const auto p = wms.peticiones();
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0].linea, "POST /ws/Articulos HTTP/1.1");
  EXPECT_EQ(p[0].cabecera("Authorization"), "Basic " + QByteArray("bodega:Cl4veWms|x").toBase64());
  EXPECT_TRUE(p[0].cuerpo.contains(" <articulo>2001</articulo>"));
  const QString l = log("Inventario/LOGRESTWMS.TXT");
  // A refused push is logged like an accepted one, which gives three entries for the three calls.
  EXPECT_EQ(l.count("Enviar articulo 2001"), 3);
  EXPECT_FALSE(l.contains("Cl4veWms"));
  // Base64 is only an encoding, so the log must not contain the header's form of the credentials
  // either.
  EXPECT_FALSE(l.contains(QByteArray("bodega:Cl4veWms|x").toBase64()));
}

// Failures without any HTTP reply. The result still has to be a readable text, and it starts the
// same way for an untrusted certificate and for silence.
TEST_F(Envios, WmsSinRespuestaOConCertificadoAjenoDiceQueFallo) {
  ServidorHttpsPrueba ajeno(Certificado::NoConfiable);
  conf("INVENTARIO", "ARTICULOS", "URL WEBSERVICE WMS", ajeno.url("/ws") + "|u|Cl4veWms");
  EXPECT_TRUE(wms::enviar_articulo("2001", ajustes).startsWith("No se pudo enviar el artículo al WMS:"));
  // The handshake fails before the request is written, so neither article data nor password
  // reaches a peer with a foreign certificate.
  EXPECT_TRUE(ajeno.peticiones().empty());
  ServidorHttpsPrueba lento;
  lento.responder({.sin_respuesta = true});
  conf("INVENTARIO", "ARTICULOS", "URL WEBSERVICE WMS", lento.url("/ws") + "|u|Cl4veWms");
  // Set just before the call to the silent server, which would otherwise hold the test for the
  // usual time limit.
  ajustes.tiempo_limite = std::chrono::milliseconds(400);
  EXPECT_TRUE(wms::enviar_articulo("2001", ajustes).startsWith("No se pudo enviar el artículo al WMS:"));
  // An address without https would carry the password in the clear.
  conf("INVENTARIO", "ARTICULOS", "URL WEBSERVICE WMS", "http://127.0.0.1:1/ws|u|Cl4veWms");
  EXPECT_TRUE(wms::enviar_articulo("2001", ajustes).contains("https://"));
  EXPECT_FALSE(log("Inventario/LOGRESTWMS.TXT").contains("Cl4veWms"));
  // A setting without an address sends nothing.
  conf("INVENTARIO", "ARTICULOS", "URL WEBSERVICE WMS", "|u|Cl4veWms");
  // An empty result means the service is not configured. It is distinct from the failure texts
  // above, so a caller can stay quiet.
  EXPECT_EQ(wms::enviar_articulo("2001", ajustes), "");
}

// Creating stores the two ids from the reply, and the update that follows finds its address
// through the stored product id. The order of the two calls therefore matters: without the first
// there would be no id for the path.
TEST_F(Envios, TiendaCreaGuardaIdsYActualizaConPut) {
  ServidorHttpsPrueba shop;
  tienda(shop);
  // The description has quotes and angle brackets to exercise both escapings, and both ids are
  // cleared so that the article counts as new to the shop.
  sql("UPDATE ARTICULO SET ARTI_DES = 'LECHE \"ENTERA\" <1L>', ARTI_IDTIENDA = NULL, ARTI_IDVARIANT = NULL "
      "WHERE ARTI_COD = '2001'");
  shop.responder({.estado = 201,
                  .cabeceras = {{"Content-Type", "application/json"}},
                  .cuerpo = R"({"product":{"id":632910392,"title":"x","variants":[{"id":808950810,"sku":"2001"}]}})"});
  // The text after creating names the variant's id, while the one after updating names the
  // product's.
  EXPECT_EQ(tienda::crear_producto("2001", false, ajustes),
            "Articulo correctamente creado en Shopify con ID 808950810");
  EXPECT_EQ(uno("SELECT ARTI_IDTIENDA FROM ARTICULO WHERE ARTI_COD = '2001'").toString(), "632910392");
  EXPECT_EQ(uno("SELECT ARTI_IDVARIANT FROM ARTICULO WHERE ARTI_COD = '2001'").toString(), "808950810");
  shop.responder({.cuerpo = R"({"product":{"id":632910392}})"});
  EXPECT_EQ(tienda::actualizar_producto("2001", ajustes),
            "Articulo correctamente actualizado en Shopify con ID 632910392");
  const auto p = shop.peticiones();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].linea, "POST /admin/products.json HTTP/1.1");
  EXPECT_FALSE(p[0].tiene("X-HTTP-Method-Override"));
  EXPECT_EQ(p[1].linea, "POST /admin/products/632910392.json HTTP/1.1");
  // An update travels as a POST whose header asks for PUT; the creation before it must not carry
  // that header.
  EXPECT_EQ(p[1].cabecera("X-HTTP-Method-Override"), "PUT");
  EXPECT_EQ(p[0].cabecera("Authorization"), "Basic " + QByteArray("clave:Sup3rSecreta").toBase64());
  // The description is escaped as HTML inside the markup and as JSON in the body.
  EXPECT_TRUE(p[0].cuerpo.contains(R"("body_html": "<strong>LECHE &quot;ENTERA&quot; &lt;1L&gt;</strong>")"))
      << p[0].cuerpo.data();
  EXPECT_TRUE(p[0].cuerpo.contains(R"("title": "LECHE \"ENTERA\" <1L>")"));
  EXPECT_TRUE(p[0].cuerpo.contains("\"sku\": \"2001\""));
  EXPECT_TRUE(p[1].cuerpo.contains("\"id\": 632910392"));
  // The update identifies the product by id and leaves the variants out, as the price goes to the
  // variant through its own push.
  EXPECT_FALSE(p[1].cuerpo.contains("variants"));
  const QString l = log("Inventario/LOGRESTSHOP.TXT");
  EXPECT_TRUE(l.contains("Crear articulo 2001"));
  EXPECT_TRUE(l.contains("Actualizar articulo 2001"));
  EXPECT_FALSE(l.contains("Sup3rSecreta"));
}

// An id is stored only when the reply is JSON with numeric ids. A text id, a server error and a
// broken body each come back as "Error:" followed by the reply, even where the status was 201.
TEST_F(Envios, TiendaConIdQueNoEsNumeroOErrorNoGuardaNada) {
  ServidorHttpsPrueba shop;
  tienda(shop);
  sql("UPDATE ARTICULO SET ARTI_IDTIENDA = NULL, ARTI_IDVARIANT = NULL WHERE ARTI_COD = '2001'");
  shop.responder({.estado = 201, .cuerpo = R"({"product":{"id":"1; DROP","variants":[{"id":5}]}})"});
  shop.responder({.estado = 500, .cuerpo = "fallo interno"});
  shop.responder({.estado = 201, .cuerpo = "{no es json"});
  EXPECT_TRUE(tienda::crear_producto("2001", false, ajustes).startsWith("Error:{\"product\""));
  EXPECT_EQ(tienda::crear_producto("2001", false, ajustes), "Error:fallo interno");
  EXPECT_EQ(tienda::crear_producto("2001", true, ajustes), "Error:{no es json");
  EXPECT_TRUE(uno("SELECT ARTI_IDTIENDA FROM ARTICULO WHERE ARTI_COD = '2001'").isNull());
  // A key with a scheme or a path in its host part is refused before anything is sent.
  conf("INVENTARIO", "ARTICULOS", "API KEY SHOPIFY", "k:p@evil.com/");
  EXPECT_TRUE(tienda::crear_producto("2001", false, ajustes).contains("no es válida"));
  // Still the three requests from before: the refused key caused none.
  EXPECT_EQ(shop.peticiones().size(), 3u);

  // The database refuses the variant's id after the product's went in: neither id is kept.
  tienda(shop);
  // The trigger fires only when the variant's id changes, so writing the product's id succeeds
  // first. If the two writes were not one transaction, the article would be left with a product id
  // and no variant.
  e.como_dueno({"CREATE EXCEPTION E_PRUEBA_TIENDA 'variante rechazada'",
                "CREATE TRIGGER T_PRUEBA_TIENDA FOR ARTICULO BEFORE UPDATE AS BEGIN "
                "IF (NEW.ARTI_IDVARIANT IS DISTINCT FROM OLD.ARTI_IDVARIANT) THEN EXCEPTION E_PRUEBA_TIENDA; END"});
  shop.responder({.estado = 201, .cuerpo = R"({"product":{"id":632910392,"variants":[{"id":808950810}]}})"});
  // A database failure is raised to the caller, unlike the shop's failures, which come back as
  // text.
  EXPECT_THROW(tienda::crear_producto("2001", false, ajustes), DbError);
  EXPECT_TRUE(uno("SELECT ARTI_IDTIENDA FROM ARTICULO WHERE ARTI_COD = '2001'").isNull());
}

// The shop refused (401 without text), silent past the time limit, or behind a certificate the installation does
// not trust: each push says why it failed, keeps no id, and logs no credentials.
TEST_F(Envios, TiendaSinAutorizacionSinRespuestaOConCertificadoAjenoDiceQueFallo) {
  sql("UPDATE ARTICULO SET ARTI_IDTIENDA = NULL, ARTI_IDVARIANT = NULL WHERE ARTI_COD = '2001'");
  ServidorHttpsPrueba shop;
  tienda(shop);
  shop.responder({.estado = 401});
  shop.responder({.estado = 401});
  EXPECT_EQ(tienda::crear_producto("2001", false, ajustes), "Error:Shopify respondió 401 Unauthorized sin mensaje.");
  EXPECT_EQ(tienda::enviar_precio("2001", 808950810, Decimal(2000), ajustes),
            "Error:Shopify respondió 401 Unauthorized sin mensaje.");
  EXPECT_EQ(shop.peticiones().size(), 2u);

  ServidorHttpsPrueba ajeno(Certificado::NoConfiable);
  tienda(ajeno);
  const QString certificado = tienda::crear_producto("2001", false, ajustes);
  // "Error:" alone is six characters, so the length check demands that a cause follows it.
  EXPECT_TRUE(certificado.startsWith("Error:") && certificado.size() > 20) << certificado.toStdString();
  EXPECT_TRUE(ajeno.peticiones().empty());

  ServidorHttpsPrueba lento;
  lento.responder({.sin_respuesta = true});
  tienda(lento);
  ajustes.tiempo_limite = std::chrono::milliseconds(400);
  const QString espera = tienda::crear_producto("2001", false, ajustes);
  EXPECT_TRUE(espera.startsWith("Error:") && espera.size() > 20) << espera.toStdString();
  EXPECT_NE(espera, certificado) << "each failure names its own cause";

  // The failures are also shown to the user, one box per push and in the order of the calls, with
  // the same text that was returned.
  EXPECT_EQ(cajas(), QStringList({"Error:Shopify respondió 401 Unauthorized sin mensaje.",
                                  "Error:Shopify respondió 401 Unauthorized sin mensaje.", certificado, espera}));
  EXPECT_TRUE(uno("SELECT ARTI_IDTIENDA FROM ARTICULO WHERE ARTI_COD = '2001'").isNull());
  const QString l = log("Inventario/LOGRESTSHOP.TXT");
  // Three of the four pushes were creations, and those that never got a reply are logged as well.
  // The fourth was a price.
  EXPECT_EQ(l.count("Crear articulo 2001"), 3);
  EXPECT_FALSE(l.contains("Sup3rSecreta"));
  EXPECT_FALSE(l.contains(QByteArray("clave:Sup3rSecreta").toBase64()));
}

// The editor's choice through the installed pushes: an article with a shop id and unchanged description,
// group and brand sends nothing.
TEST_F(Envios, EditorNoEnviaSinCambiosYActualizaConCambios) {
  // The save itself decides whether to push. It goes through the installed EnviosWeb, so the
  // server and the log show whether anything was sent.
  ServidorHttpsPrueba shop;
  tienda(shop);
  tienda::EnviosWeb web(ajustes);
  instalar_envios_articulo(&web);
  sql("UPDATE ARTICULO SET ARTI_IDTIENDA = 77 WHERE ARTI_COD = '2001'");
  ClientDataSet art("CArticulo");
  art.set_conexion(&e.dm->Ketrova);
  art.set_sql("SELECT * FROM ARTICULO WHERE ARTI_COD = '2001'");
  art.set_tabla_actualizacion("ARTICULO", {"ARTI_COD"});
  art.abrir();
  // The description, group and brand are taken before editing and travel with the edition; they
  // are the old values the save compares with. A change in ARTI_OBS is not among them, a change in
  // ARTI_DES is.
  EdicionArticulo ed{&art, "INVENTARIO", art.texto("ARTI_DES"), art.texto("GRUP_COD"), art.texto("MARC_COD"), {}};
  art.editar();
  art.set_valor("ARTI_OBS", "sin cambio de tienda");
  EXPECT_EQ(fdmArt->grabe_articulo_editado(ed), Grabacion::Grabado);
  EXPECT_TRUE(shop.peticiones().empty());
  // Without a push there is not even a log file, so the decision was made before the shop's code
  // began to work.
  EXPECT_FALSE(QFile::exists(red.ruta() + "/Inventario/LOGRESTSHOP.TXT"));
  shop.responder({.cuerpo = R"({"product":{"id":77}})"});
  art.editar();
  art.set_valor("ARTI_DES", "LECHE NUEVA");
  EXPECT_EQ(fdmArt->grabe_articulo_editado(ed), Grabacion::Grabado);
  ASSERT_EQ(shop.peticiones().size(), 1u);
  EXPECT_EQ(shop.peticiones()[0].linea, "POST /admin/products/77.json HTTP/1.1");
}

// Prices are written directly in SQL here, so the trail and the suggestions come from the database
// alone and hold for any program that writes to it.
TEST_F(Envios, ProcedimientosYRastroDeCambios) {
  articulo("P1");
  movimiento("P1", "01", QDate(2026, 12, 1), "10", "1000");
  precio("P1", 1, "1500");
  sql("UPDATE PRECIOS_ARTICULO SET PRAR_MARGEN = 20 WHERE ARTI_COD = 'P1' AND LIPR_COD = 1");
  sql("UPDATE PRECIOS_ARTICULO SET PRAR_FIJO = 1600 WHERE ARTI_COD = 'P1' AND LIPR_COD = 1");
  // Two changes of the price (insert, update), not the change of the margin alone.
  EXPECT_EQ(uno("SELECT COUNT(*) FROM CAMBIA_PRECIOS WHERE ARTI_COD = 'P1'").toInt(), 2);
  EXPECT_EQ(uno("SELECT COUNT(*) FROM AUDITORIA WHERE TIDO_COD = 126 AND AUDI_COD = 'P1' AND AUDI_IDDOC = 1").toInt(),
            2);
  // List 1 includes VAT: the cost 1000 with 19 % is 1190; a margin of 20 % gives 1487.50, a utility 1428.
  EXPECT_EQ(decimal_de(uno("SELECT PRECIO FROM SUGIERE_PRECIO('P1', 1, ?, 20, 'M')", {QDate(2026, 12, 15)})),
            d("1487.50"));
  // The two modes use the 20 differently. As a margin it is a share of the price, 1190 / 0.80 =
  // 1487.50; as a utility it is added to the cost, 1190 · 1.20 = 1428.
  EXPECT_EQ(decimal_de(uno("SELECT PRECIO FROM SUGIERE_PRECIO('P1', 1, ?, 20, 'U')", {QDate(2026, 12, 15)})),
            d("1428"));
  const auto rev =
      filas(e.dm->Ketrova, "SELECT LISTA, ACTUAL, SUGERIDO, NUEVO, OK FROM REVISA_PRECIOS_ARTICULO('P1', ?)",
            {QDate(2026, 12, 15)});
  ASSERT_EQ(rev.size(), 1u);
  EXPECT_EQ(decimal_de(rev[0][2]), d("1487.50"));
  // Rows of the revision start unmarked, so nothing is applied until the user chooses it.
  EXPECT_EQ(rev[0][4].toString(), "N");
  conf("FACTURACION", "ARTICULOS", "CODIGO LISTA PRECIOS A REPLICAR A APLICACION MOVIL", "1");
  // The price comes from the list named in the setting above. The box of twelve has no price of
  // its own and takes the unit's: 12 · 1600 = 19200.
  const auto pres = filas(e.dm->Ketrova, "SELECT CODIGO, PRECIO FROM PRESENTACIONES_ARTICULO('P1')");
  ASSERT_EQ(pres.size(), 2u);
  EXPECT_EQ(pres[0][0].toString(), "P1");
  EXPECT_EQ(pres[0][1].toString().trimmed(), "1600.00");
  EXPECT_EQ(pres[1][0].toString(), "P1-CAJX12");
  EXPECT_EQ(pres[1][1].toString().trimmed(), "19200.00");
  const auto n = filas(e.dm->Ketrova,
                       "SELECT NOMGRUP, NOMSUBG, NOMMARC, NOMFABR FROM NOMBRES_GRUPOS_INVENTARIO('02', '001', '', '')");
  EXPECT_FALSE(n[0][0].toString().isEmpty());
  EXPECT_EQ(n[0][2].toString(), "");
}

// The prices window on article P1 (lists 1, 2 and 90 of the demo, no branch so every list shows).
class VentanaPrecios : public Envios {
 protected:
  // The branch is cleared before a window is opened, because the window shows lists according to
  // it.
  void SetUp() override {
    Envios::SetUp();
    e.dm->sucursal = 0;
    articulo("P1");
    // The last argument is the rounding code of the row. Code 2 is what turns a typed 2250 into
    // 2200 in later tests, and it is copied along with the price by F6.
    precio("P1", 1, "2000", false, "0", nullptr, 2);
    precio("P1", 2, "1900");
    precio("P1", 90, "1800");
  }
  // A successful save may already have closed and destroyed the window. The QPointer is null then,
  // and deleting null does nothing.
  void TearDown() override {
    delete w.data();
    Envios::TearDown();
  }
  // The article reaches the window through codigo_articulo_adic, which must be set before the
  // window is created. The network settings are set before any key is sent, since a save may push
  // at once. The result is null if the window could not be created.
  Tfpreciosart* abrir() {
    e.dm->codigo_articulo_adic = "P1";
    w = qobject_cast<Tfpreciosart*>(crear_ventana("Tfpreciosart"));
    if (w) {
      w->ajustes_red = ajustes;
      w->show();
      // Keys are sent to the widget with the focus, and there is none unless the window is active.
      QApplication::setActiveWindow(w);
      // KV_CAPTURAS=<folder>: a picture of the window as it opens, to look at its layout.
      if (qEnvironmentVariableIsSet("KV_CAPTURAS")) {
        QApplication::processEvents();
        w->grab().save(qEnvironmentVariable("KV_CAPTURAS") + "/" + w->objectName() + ".png");
      }
    }
    return w;
  }
  void tecla(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }
  // Rows are found by list number, not by a fixed position, because inserted and reread rows can
  // move. It gives -1 when the list has no row.
  int fila(int lista) {
    for (int i = 0; i < w->CPreciosart->registros(); ++i)
      if (w->CPreciosart->valor(i, "LIPR_COD").toInt() == lista) return i;
    return -1;
  }
  // Types into a cell as a user would. The first character opens the cell's editor, which takes
  // the focus, so the target is asked for again before each character. Return closes the editor
  // and hands the value to the row, which is when rounding and the margin are worked out.
  void celda(int f, const QString& campo, const QString& texto) {
    GrillaEdicion* g = w->DBGrid1;
    g->setFocus();
    g->setCurrentIndex(g->model()->index(f, g->modelo()->columna(campo)));
    for (QChar c : texto) QTest::keyClicks(QApplication::focusWidget(), QString(c));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  }
  // Reads the stored price, not the one in the window, so it shows what a save really wrote. It is
  // written without decimals; prices such as 1487.50 are compared as Decimal instead.
  QString fijo(int lista) {
    return decimal_de(uno("SELECT PRAR_FIJO FROM PRECIOS_ARTICULO WHERE ARTI_COD = 'P1' AND LIPR_COD = ?", {lista}))
        .toString(0);
  }
  QPointer<Tfpreciosart> w;
};

TEST_F(VentanaPrecios, PrecioTecleadoSeRedondeaYSeGrabaConElArticulo) {
  ASSERT_TRUE(abrir());
  EXPECT_EQ(w->windowTitle(), "Precios artículo");
  celda(fila(1), "PRAR_FIJO", "2250");
  w->EDtoMax->setText("7.5");
  w->EPrecioMin->setText("1500");
  tecla(Qt::Key_F2);
  // A save that succeeds closes the window, and it may be destroyed or just hidden at this point.
  EXPECT_TRUE(w.isNull() || !w->isVisible());
  EXPECT_EQ(fijo(1), "2200");  // code 2: halves to the even hundred
  EXPECT_EQ(decimal_de(uno("SELECT ARTI_DTOMAX FROM ARTICULO WHERE ARTI_COD = 'P1'")), d("7.5"));
  EXPECT_EQ(decimal_de(uno("SELECT ARTI_PRECIO FROM ARTICULO WHERE ARTI_COD = 'P1'")), d("1500"));
}

// A new row takes the chosen list's defaults as if typed (the suggestion needs a cost: P1 has one of 1000
// with 19 % VAT on list 5, which includes VAT), and a typed price gives back the margin over the minimum price
// with taxes.
TEST_F(VentanaPrecios, ListaElegidaSugierePrecioYPrecioDaElMargen) {
  // This entry gives the article its cost. The two statements after it free list 90, so that it
  // can be chosen for a new row, and set the minimum price of 1000, which is 1190 with taxes.
  movimiento("P1", "01", QDate(2026, 12, 1), "10", "1000");
  sql("DELETE FROM PRECIOS_ARTICULO WHERE ARTI_COD = 'P1' AND LIPR_COD = 90");
  sql("UPDATE ARTICULO SET ARTI_PRECIO = 1000 WHERE ARTI_COD = 'P1'");
  ASSERT_TRUE(abrir());
  QApplication::setActiveWindow(w);
  w->DBGrid1->setFocus();
  QTest::keyClick(w->DBGrid1, Qt::Key_Insert);
  // The inserted row is the last one of the grid.
  const int f = w->DBGrid1->model()->rowCount() - 1;
  celda(f, "LISTA", "APLICACION MOVIL");
  EXPECT_EQ(w->CPreciosart->valor(f, "LIPR_COD").toInt(), 90);
  EXPECT_EQ(decimal_de(w->CPreciosart->valor(f, "PRAR_MARGEN")), d("20"));
  EXPECT_EQ(w->CPreciosart->valor(f, "PRAR_REDON").toInt(), 5);
  // The utility's suggestion comes last and stays: 1190 · 1.25 = 1487.50, to the nearest fifty.
  EXPECT_EQ(decimal_de(w->CPreciosart->valor(f, "PRAR_FIJO")), d("1500"));
  // Typed price 1785 over the minimum with taxes 1190: a margin of 1/3.
  celda(f, "PRAR_FIJO", "1785");
  EXPECT_EQ(decimal_de(w->CPreciosart->valor(f, "PRAR_FIJO")), d("1800"));
  // The margin follows the rounded price, not the typed one. 1785 goes to 1800, the nearest fifty,
  // and (1800 - 1190) / 1800 is 33.89 %; the typed amount would have given 33.33 %.
  EXPECT_EQ(decimal_de(w->CPreciosart->valor(f, "PRAR_MARGEN")), d("33.89"));
}

// F5 lists the prices that differ from the suggestion; only the rows marked OK are written, and the window
// reads its rows again.
TEST_F(VentanaPrecios, RevisionAplicaSoloLasMarcadas) {
  // The cost and the margins give lists 1 and 2 a suggestion of 1487.50, which differs from their
  // prices of 2000 and 1900. List 90 is given no margin here.
  movimiento("P1", "01", QDate(2026, 12, 1), "10", "1000");
  sql("UPDATE PRECIOS_ARTICULO SET PRAR_MARGEN = 20 WHERE ARTI_COD = 'P1' AND LIPR_COD IN (1, 2)");
  ASSERT_TRUE(abrir());
  tecla(Qt::Key_F5);
  ASSERT_TRUE(w->PanelRevision->isVisible());
  ASSERT_EQ(w->CRevision->registros(), 2);
  EXPECT_EQ(decimal_de(w->CRevision->valor(0, "SUGERIDO")), d("1487.50"));
  GrillaEdicion* g = w->DBGridRevision;
  g->setFocus();
  g->setCurrentIndex(g->model()->index(1, g->modelo()->columna("OK")));
  QTest::keyClicks(QApplication::focusWidget(), "S");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  // While the revision panel is open F2 applies its marked rows; it does not save and close the
  // window. Only the second row, list 2, was marked.
  tecla(Qt::Key_F2);
  EXPECT_FALSE(w->PanelRevision->isVisible());
  EXPECT_EQ(fijo(1), "2000");
  EXPECT_EQ(decimal_de(uno("SELECT PRAR_FIJO FROM PRECIOS_ARTICULO WHERE ARTI_COD = 'P1' AND LIPR_COD = 2")),
            d("1487.50"));
  // The window must read the new price again, or a later save would work from the old 1900.
  EXPECT_EQ(decimal_de(w->CPreciosart->valor(fila(2), "PRAR_FIJO")), d("1487.50"));
}

// The price rows and the article's own columns are one save: if any part is refused, none of it
// stays in the database, but the typed values stay in the window so the user can try again.
TEST_F(VentanaPrecios, GrabadoRehusadoDejaLaVentanaAbiertaYNadaAMedias) {
  ASSERT_TRUE(abrir());
  celda(fila(2), "PRAR_FIJO", "1950");
  celda(fila(90), "PRAR_FIJO", "1700");
  w->EDtoMax->setText("9");
  // Another desk deletes the row of list 5 meanwhile: its update finds nothing after list 2's went in.
  sql("DELETE FROM PRECIOS_ARTICULO WHERE ARTI_COD = 'P1' AND LIPR_COD = 90");
  olvidar_mensajes();
  tecla(Qt::Key_F2);
  ASSERT_FALSE(w.isNull());
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(cajas().isEmpty());
  EXPECT_EQ(fijo(2), "1900");  // nothing of the save is stored
  // The discount was never stored before, so it must still be null and not 9.
  EXPECT_TRUE(uno("SELECT ARTI_DTOMAX FROM ARTICULO WHERE ARTI_COD = 'P1'").isNull());
  EXPECT_EQ(decimal_de(w->CPreciosart->valor(fila(2), "PRAR_FIJO")), d("1950"));  // the rows are kept
  // With the row back in place the same F2 succeeds without typing anything again, which shows
  // that the kept rows are still pending and were not marked as saved by the failed attempt.
  precio("P1", 90, "1800");
  tecla(Qt::Key_F2);
  EXPECT_EQ(fijo(2), "1950");
  EXPECT_EQ(fijo(90), "1700");
  EXPECT_EQ(decimal_de(uno("SELECT ARTI_DTOMAX FROM ARTICULO WHERE ARTI_COD = 'P1'")), d("9"));
}

// A refusal after part of a store went in keeps none of it: the revision's second list, and the article's
// discount after the price rows.
TEST_F(VentanaPrecios, RevisionYColumnasDelArticuloSinMitadesAnteUnFallo) {
  movimiento("P1", "01", QDate(2026, 12, 1), "10", "1000");
  sql("UPDATE PRECIOS_ARTICULO SET PRAR_MARGEN = 20 WHERE ARTI_COD = 'P1' AND LIPR_COD IN (1, 2)");
  // Each trigger refuses one late step: the price of list 2, after list 1 went in, and the
  // article's discount, after the price rows. The discount starts as null, where <> would not see
  // the change to 9, so that condition uses IS DISTINCT FROM.
  e.como_dueno({"CREATE EXCEPTION E_PRUEBA_PRECIOS 'bloqueado'",
                "CREATE TRIGGER T_PRUEBA_LISTA FOR PRECIOS_ARTICULO BEFORE UPDATE AS BEGIN "
                "IF (NEW.LIPR_COD = 2 AND NEW.PRAR_FIJO <> OLD.PRAR_FIJO) THEN EXCEPTION E_PRUEBA_PRECIOS; END",
                "CREATE TRIGGER T_PRUEBA_DTOMAX FOR ARTICULO BEFORE UPDATE AS BEGIN "
                "IF (NEW.ARTI_DTOMAX IS DISTINCT FROM OLD.ARTI_DTOMAX) THEN EXCEPTION E_PRUEBA_PRECIOS; END"});
  ASSERT_TRUE(abrir());
  tecla(Qt::Key_F5);
  ASSERT_EQ(w->CRevision->registros(), 2);
  GrillaEdicion* g = w->DBGridRevision;
  for (int f : {0, 1}) {
    g->setFocus();
    g->setCurrentIndex(g->model()->index(f, g->modelo()->columna("OK")));
    QTest::keyClicks(QApplication::focusWidget(), "S");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  }
  olvidar_mensajes();
  tecla(Qt::Key_F2);
  EXPECT_FALSE(cajas().isEmpty());
  // The panel stays open after a refusal, so the marks are not lost.
  EXPECT_TRUE(w->PanelRevision->isVisible());
  EXPECT_EQ(fijo(1), "2000") << "list 1 went in before list 2 was refused";
  EXPECT_EQ(fijo(2), "1900");

  // Leaves the revision without applying it. Until the panel is closed F2 belongs to it, and the
  // save below could not be reached.
  w->PngSpeedButton4->click();
  ASSERT_FALSE(w->PanelRevision->isVisible());
  celda(fila(1), "PRAR_FIJO", "2250");
  w->EDtoMax->setText("9");
  olvidar_mensajes();
  tecla(Qt::Key_F2);
  ASSERT_FALSE(w.isNull());
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(cajas().isEmpty());
  EXPECT_EQ(fijo(1), "2000") << "the price row went in before the discount was refused";
  EXPECT_EQ(decimal_de(w->CPreciosart->valor(fila(1), "PRAR_FIJO")), d("2200")) << "the rows are kept";
}

// F6 copies the default list's price and rounding code to the other lists. It only changes the
// rows in the window; they are stored by the F2 that follows.
TEST_F(VentanaPrecios, CopiarTodasSinListaPredeterminadaNoCambiaNada) {
  sql("UPDATE LISTA_PRECIOS SET LIPR_PREDET = 'N'");
  ASSERT_TRUE(abrir());
  tecla(Qt::Key_F6);
  EXPECT_TRUE(e.dialogos.vio("No hay una lista de precios predeterminada"));
  // Without a default list there is nothing to copy from, and no row may be left pending that a
  // later save would write.
  EXPECT_EQ(w->CPreciosart->cambios_pendientes(), 0);
  sql("UPDATE LISTA_PRECIOS SET LIPR_PREDET = 'S' WHERE LIPR_COD = 1");
  olvidar_mensajes();
  tecla(Qt::Key_F6);
  tecla(Qt::Key_F2);
  EXPECT_EQ(fijo(2), "2000");
  EXPECT_EQ(fijo(90), "2000");
  EXPECT_EQ(uno("SELECT PRAR_REDON FROM PRECIOS_ARTICULO WHERE ARTI_COD = 'P1' AND LIPR_COD = 90").toInt(), 2);
}

// The price is saved first and then sent to two services with different rules: the shop gets its
// list's price on every save, the mobile service only when the price of its own list changed. A
// failure in one does not hold back the other or undo the save.
TEST_F(VentanaPrecios, GrabadoEnviaPrecioATiendaYMovilSoloSiCambio) {
  ServidorHttpsPrueba shop, movil;
  tienda(shop);
  conf("INVENTARIO", "ARTICULOS", "CODIGO DE LISTA DE PRECIOS PARA SHOPIFY", "1");
  conf("FACTURACION", "ARTICULOS", "CODIGO LISTA PRECIOS A REPLICAR A APLICACION MOVIL", "90");
  conf("FACTURACION", "ARTICULOS", "URL PRECIO ALTERNO APLICACION MOVIL", movil.url("/precio"));
  sql("UPDATE ARTICULO SET ARTI_IDVARIANT = 808950810 WHERE ARTI_COD = 'P1'");
  // First save: nothing changed; the shop still gets its price, the mobile service nothing.
  shop.responder({.cuerpo = R"({"variant":{"id":808950810,"price":"2000.00"}})"});
  ASSERT_TRUE(abrir());
  tecla(Qt::Key_F2);
  ASSERT_EQ(shop.peticiones().size(), 1u);
  EXPECT_EQ(shop.peticiones()[0].linea, "POST /admin/variants/808950810.json HTTP/1.1");
  EXPECT_EQ(shop.peticiones()[0].cabecera("X-HTTP-Method-Override"), "PUT");
  // The body is compared byte for byte, line ends included. The price goes as a number with two
  // decimals and no quotes, unlike in the mobile service's message, where it is text.
  EXPECT_EQ(QString(shop.peticiones()[0].cuerpo),
            "{ \"variant\": {\r\n    \"id\": 808950810,\r\n    \"price\": 2000.00\r\n   }\r\n}");
  EXPECT_TRUE(e.dialogos.vio("Precio correctamente actualizado en Shopify con ID 808950810"));
  EXPECT_TRUE(movil.peticiones().empty());
  // Second save: the mobile list's price changed; the shop fails and the mobile service goes on with both
  // sale units, the second one refused and shown.
  shop.responder({.estado = 500, .cuerpo = "caido"});
  movil.responder({.cabeceras = {{"Content-Type", "text/plain"}}, .cuerpo = "Actualizado correctamente"});
  movil.responder({.estado = 400, .cabeceras = {{"Content-Type", "text/plain"}}, .cuerpo = "sku desconocido"});
  olvidar_mensajes();
  ASSERT_TRUE(abrir());
  celda(fila(90), "PRAR_FIJO", "1850");
  tecla(Qt::Key_F2);
  EXPECT_TRUE(e.dialogos.vio("Error:caido"));
  const auto m = movil.peticiones();
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(QString(m[0].cuerpo), R"({"id":"P1","sku":"P1","price":"1850.00"})");
  // The second sale unit is the box of twelve, at 12 · 1850 = 22200.
  EXPECT_EQ(QString(m[1].cuerpo), R"({"id":"P1-CAJX12","sku":"P1-CAJX12","price":"22200.00"})");
  EXPECT_TRUE(e.dialogos.vio("sku desconocido"));
  // The shop's failure and the refused box came after the save, so the new price remains.
  EXPECT_EQ(fijo(90), "1850");
  EXPECT_FALSE(log("Inventario/LOGRESTSHOP.TXT").contains("Sup3rSecreta"));
  // One entry per sale unit: the date and time, then the exchange on one line, its parts led by "\n".
  const QStringList lineas = log("LOGREST.TXT").split("\r\n");
  // Two entries of two lines each, plus the empty piece after the last line end.
  ASSERT_EQ(lineas.size(), 5) << log("LOGREST.TXT").toStdString();
  EXPECT_TRUE(lineas[4].isEmpty());
  // The port changes with each run and is read from the server. The line breaks inside an exchange
  // are logged as a backslash and an n, so that each exchange stays on one line of the file.
  const QString cabeza = "Headers:POST /precio HTTP/1.1,Host: 127.0.0.1:" + QString::number(movil.puerto()) +
                         ",User-Agent: Mozilla/4.0,Accept: *.*,";
  const QRegularExpression fecha("^\\d{4}/\\d{2}/\\d{2},\\d{2}:\\d{2}:\\d{2},$");
  const struct {
    QString fin;
  } entradas[] = {{"\\nRequest done, StatusCode 200\\nActualizado correctamente"},
                  {"\\nRequest done, StatusCode 400\\nsku desconocido"}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(fecha.match(lineas[2 * i]).hasMatch()) << lineas[2 * i].toStdString();
    const QString& l = lineas[2 * i + 1];
    EXPECT_TRUE(l.startsWith(cabeza)) << l.toStdString();
    // The second request may open its own connection or use the first one again; both are
    // accepted.
    EXPECT_TRUE(l.contains("\\nConnected to 127.0.0.1") || l.contains("\\nRe-using existing connection"))
        << l.toStdString();
    EXPECT_TRUE(l.endsWith(entradas[i].fin)) << l.toStdString();
  }
}

// The mobile application's service refused (401), silent past the time limit, or behind a certificate the
// installation does not trust: no sale unit counts as taken and each failure is shown.
TEST_F(VentanaPrecios, MovilSinAutorizacionSinRespuestaOConCertificadoAjenoDiceQueFallo) {
  // The result of envie_precios_movil is the number of sale units the service took. P1 has two, so
  // each server that should be reached needs two replies, and a failure of the first unit must not
  // keep the second from being tried.
  conf("FACTURACION", "ARTICULOS", "CODIGO LISTA PRECIOS A REPLICAR A APLICACION MOVIL", "90");
  ServidorHttpsPrueba movil;
  movil.responder({.estado = 401});
  movil.responder({.estado = 401});
  conf("FACTURACION", "ARTICULOS", "URL PRECIO ALTERNO APLICACION MOVIL", movil.url("/precio"));
  EXPECT_EQ(precios::envie_precios_movil("P1", ajustes), 0);
  EXPECT_EQ(movil.peticiones().size(), 2u) << "both sale units were tried";
  ASSERT_EQ(cajas().size(), 2);
  for (const QString& t : cajas()) EXPECT_TRUE(t.contains("StatusCode 401")) << t.toStdString();

  ServidorHttpsPrueba ajeno(Certificado::NoConfiable);
  conf("FACTURACION", "ARTICULOS", "URL PRECIO ALTERNO APLICACION MOVIL", ajeno.url("/precio"));
  olvidar_mensajes();
  EXPECT_EQ(precios::envie_precios_movil("P1", ajustes), 0);
  EXPECT_TRUE(ajeno.peticiones().empty());
  ASSERT_EQ(cajas().size(), 2);
  for (const QString& t : cajas()) EXPECT_TRUE(t.contains("Request failed")) << t.toStdString();

  ServidorHttpsPrueba lento;
  lento.responder({.sin_respuesta = true});
  lento.responder({.sin_respuesta = true});
  conf("FACTURACION", "ARTICULOS", "URL PRECIO ALTERNO APLICACION MOVIL", lento.url("/precio"));
  // The limit holds for each request, so the two silent ones end after about 400 ms apiece.
  ajustes.tiempo_limite = std::chrono::milliseconds(400);
  olvidar_mensajes();
  EXPECT_EQ(precios::envie_precios_movil("P1", ajustes), 0);
  ASSERT_EQ(cajas().size(), 2);
  for (const QString& t : cajas()) EXPECT_TRUE(t.contains("Request failed")) << t.toStdString();
  // Two units against the foreign certificate and two against the silent server. The 401 replies
  // are not counted, since a status did arrive for them.
  EXPECT_EQ(log("LOGREST.TXT").count("Request failed"), 4);
}

TEST_F(VentanaPrecios, HistoricoEnMilesYNombreDeExportacion) {
  // Creating the prices in SetUp already recorded changes. They are removed so that the chart
  // holds only the two rows inserted here.
  sql("DELETE FROM CAMBIA_PRECIOS");
  sql("INSERT INTO CAMBIA_PRECIOS (CAPR_ID, ARTI_COD, LIPR_COD, CAPR_FECHA, CAPR_PRECIO, CAPR_USUARIO) "
      "VALUES (900, 'P1', 1, ?, 1250000, 'ANA')",
      {QDate(2026, 6, 1)});
  sql("INSERT INTO CAMBIA_PRECIOS (CAPR_ID, ARTI_COD, LIPR_COD, CAPR_FECHA, CAPR_PRECIO, CAPR_USUARIO) "
      "VALUES (901, 'P1', 1, ?, 900, 'ANA')",
      {QDate(2025, 6, 1)});
  // The article and the list are passed through shared fields that must be filled before the
  // window is created. The window empties the article's field, so that the next one opened does
  // not take it by mistake.
  e.dm->codigo_articulo_exist = "P1";
  fdmArt->lista_precios_consulta = "1";
  QPointer<Tfhistprecios> h = qobject_cast<Tfhistprecios*>(crear_ventana("Tfhistprecios"));
  ASSERT_TRUE(h);
  EXPECT_TRUE(e.dm->codigo_articulo_exist.isEmpty());
  ASSERT_EQ(h->Series1->count(), 1);  // the change of last year is before "Desde:"
  // The chart is drawn in thousands: 1250000 appears as 1250.
  EXPECT_DOUBLE_EQ(h->Series1->at(0).y(), 1250.0);
  EXPECT_EQ(h->DBGrid1->nombre_archivo, "histoprecios");
  h->BHistoricoClick();
  EXPECT_EQ(h->BHistorico->text(), "F5:Tabla");
  if (qEnvironmentVariableIsSet("KV_CAPTURAS")) {
    h->show();
    QApplication::processEvents();
    h->grab().save(qEnvironmentVariable("KV_CAPTURAS") + "/" + h->objectName() + ".png");
  }
  // Changing the date reads the history again at once, with no further key. Both the chart and the
  // table are empty when the date lies after the last change.
  h->EDesde->setDate(QDate(2027, 1, 1));
  EXPECT_EQ(h->Series1->count(), 0);
  EXPECT_EQ(h->CHistorico->registros(), 0);
  delete h.data();
}

// On the server with a second company: a desk of branch 1 sends only the rows of the lists it sees, so the
// other company keeps its row of a list of branch 2; the revision's prices reach it too.
class ReplicaPrecios : public Envios {
 protected:
  ReplicaPrecios() : Envios(InstalacionPrueba::Modo::Servidor) {}
  void SetUp() override {
    KV_REQUIERE_SERVIDOR();
    Envios::SetUp();
    e.inst.agregar_compania("002");
    const QString srv = e.inst.servidor();
    sql("INSERT INTO REPLICA_COMPANIA (RPCO_COD, RPCP_NOMBRE, RPCO_SERVIDOR, RPCO_ACTIVA) VALUES "
        "('002', 'COMERCIAL NORTE', ?, 'S')",
        {srv});
    conf("INVENTARIO", "ARTICULOS", "REPLICAR CAMBIOS EN ARTICULOS", "SI");
    conf("INVENTARIO", "ARTICULOS", "REPLICAR CAMBIOS DE PRECIOS", "SI");
    conf("INVENTARIO", "ARTICULOS", "NOMBRE DE USUARIO PARA REPLICACION DE ARTICULOS", "ADMIN");
    // The password for the user named in the setting above is kept in the secret store, and not
    // among the settings.
    secretos().guardar("REPLICACION", "CLAVE", e.clave("ADMIN"));
    otra = std::make_unique<Attachment>();
    otra->conectar(srv + "/datos/002/ketrova.fdb", "ADMIN", e.clave("ADMIN"));
    const char* lista6 =
        "INSERT INTO LISTA_PRECIOS (LIPR_COD, LIPR_NOM, SUCU_ID, LIPR_PREDET, LIPR_MODIF, LIPR_DIASEM) "
        "VALUES (6, 'SUR', 2, 'N', 'S', 0)";
    const char* fila6 = "INSERT INTO PRECIOS_ARTICULO (ARTI_COD, LIPR_COD, PRAR_FIJO) VALUES ('2001', 6, 2600)";
    // List 6 belongs to branch 2 and starts with the same row in both companies, so a change in
    // the other company can only come from the replication.
    sql(lista6);
    sql(fila6);
    ejecutar(*otra, lista6);
    ejecutar(*otra, fila6);
  }
  void TearDown() override {
    Envios::TearDown();
    otra.reset();
  }
  // Reads the price from the second company. A null gives "-", so it cannot be confused with a
  // price of 0.
  QString en_otra(int lista) {
    const QVariant v =
        valor_unico(*otra, "SELECT PRAR_FIJO FROM PRECIOS_ARTICULO WHERE ARTI_COD = '2001' AND LIPR_COD = ?", {lista});
    return v.isNull() ? QString("-") : decimal_de(v).toString(0);
  }
  std::unique_ptr<Attachment> otra;
};

TEST_F(ReplicaPrecios, SoloLasListasEnviadasYLaRevision) {
  // The branch has to be set before the window reads its rows; with branch 1, list 6 stays out of
  // them and so out of what is sent.
  e.dm->sucursal = 1;
  e.dm->codigo_articulo_adic = "2001";
  QPointer<Tfpreciosart> w = qobject_cast<Tfpreciosart*>(crear_ventana("Tfpreciosart"));
  ASSERT_TRUE(w);
  w->ajustes_red = ajustes;
  w->show();
  QApplication::setActiveWindow(w);
  for (int i = 0; i < w->CPreciosart->registros(); ++i)
    EXPECT_NE(w->CPreciosart->valor(i, "LIPR_COD").toInt(), 6) << "a list of another branch is not shown";
  w->CPreciosart->localizar("LIPR_COD", 1);
  w->CPreciosart->editar();
  // The rounding code goes in before the price, which is rounded when it is set: 2750 is 27.5
  // hundreds, and the half goes to 28, giving 2800.
  w->CPreciosart->set_valor("PRAR_REDON", 2);
  w->CPreciosart->set_valor("PRAR_FIJO", QVariant::fromValue(d("2750")));
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_EQ(en_otra(1), "2800");  // rounded to hundreds, halves to even
  EXPECT_EQ(en_otra(6), "2600");  // the other branch's list stays
  delete w.data();
  // Applied without the window, as pairs of list and price. The price is stored as it is given,
  // here and in the other company, and list 1 is not touched.
  precios::aplique_revision("2001", {{2, d("2350")}});
  EXPECT_EQ(en_otra(2), "2350");
  EXPECT_EQ(decimal_de(uno("SELECT PRAR_FIJO FROM PRECIOS_ARTICULO WHERE ARTI_COD = '2001' AND LIPR_COD = 2")),
            d("2350"));
}

}  // namespace
}  // namespace kv::test
