// The customer's map: the page built around the stored position (or the default centre), Leaflet from the
// system's installed copy, and a click on the map stored by F2 with six decimals; without a click F2 stores
// nothing. The page runs in the real embedded browser, offline (no tiles), on the offscreen platform.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include "customers/registro.h"
#include "customers/ubicacli.h"
#include "data/dm.h"
#include "data/dmter.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "tests/support/ajustes_prueba.h"
#include "tests/support/entorno.h"

using kv::test::Entorno;

namespace {

class Ubicacion : public ::testing::Test {
 protected:
  void SetUp() override {
    // Chromium refuses to start its sandbox as root.
    if (geteuid() == 0) qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
    // Tiles from a local address nobody answers: the test never reaches the network.
    kv::test::CarpetasAjustes::escribir(ajustes.usuario, "ServidorMapas=https://127.0.0.1:9/{z}/{x}/{y}.png\n");
    e.conectar();
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_customers();
  }
  // Opens the window for the NIT and waits for its page (and Leaflet) to load.
  Tfubicacli* abrir(const QString& nit) {
    fdmter->nit_tercero = nit;
    auto* w = qobject_cast<Tfubicacli*>(kv::crear_ventana("Tfubicacli"));
    if (!w) return nullptr;
    ventana = w;
    QSignalSpy cargada(w, &Tfubicacli::cargada);
    w->show();
    if (!cargada.wait(20000))
      ADD_FAILURE() << "the page did not load";
    else
      EXPECT_TRUE(cargada.front().front().toBool());
    return w;
  }
  QVariant js(Tfubicacli* w, const QString& codigo) {
    QVariant r;
    bool listo = false;
    QPointer<Tfubicacli> viva(w);
    w->script(codigo, [&, viva](const QVariant& v) {
      r = v;
      listo = true;
    });
    for (int i = 0; i < 1000 && !listo; ++i) QTest::qWait(10);
    EXPECT_TRUE(listo) << codigo.toStdString();
    return r;
  }
  void f2_y_esperar(Tfubicacli* w) {
    QTest::keyClick(w, Qt::Key_F2);
    QTRY_VERIFY_WITH_TIMEOUT(ventana.isNull() || !ventana->isVisible(), 10000);
  }
  QString posicion(const QString& nit) {
    const auto f = kv::filas(fdm->Ketrova,
                             "SELECT CAST(CLIE_LATI AS VARCHAR(24)) || ' ' || CAST(CLIE_LNGT AS VARCHAR(24)) FROM "
                             "CLIENTES WHERE TERC_NIT = ?",
                             {nit});
    return f.empty() ? QString() : kv::texto_valor(f[0][0]);
  }
  kv::test::CarpetasAjustes ajustes;
  Entorno e;
  QPointer<Tfubicacli> ventana;
};

TEST(PaginaMapa, VistaYMarcadorEnLaPosicionConZoom15) {
  const QString p = Tfubicacli::pagina("4.651234", "-74.061234", "https://teselas.ejemplo.co/{z}/{x}/{y}.png");
  EXPECT_TRUE(p.startsWith("<!DOCTYPE html>"));
  EXPECT_TRUE(p.contains("L.map('map').setView([4.651234, -74.061234], 15);"));
  EXPECT_TRUE(p.contains("L.marker([4.651234, -74.061234]).addTo(map);"));
  EXPECT_TRUE(p.contains("L.tileLayer(\"https://teselas.ejemplo.co/{z}/{x}/{y}.png\""));
  EXPECT_TRUE(p.contains("<script src=\"leaflet.js\"></script>"));
  EXPECT_FALSE(p.contains("http://")) << "no script from the network";
  EXPECT_TRUE(QFile::exists(Tfubicacli::carpeta_leaflet() + "leaflet.js"));
  struct Caso {
    const char* texto;
    bool latitud;
    bool valida;
  };
  const Caso casos[] = {
      {"4.700000", true, true}, {"-74.050000", false, true}, {"4,7", true, false}, {"95.1", true, false},
      {"-181", false, false},   {"4.1234567", true, false},  {"1e3", true, false}, {"", true, false}};
  for (const Caso& c : casos) EXPECT_EQ(Tfubicacli::coordenada_valida(c.texto, c.latitud), c.valida) << c.texto;
}

TEST_F(Ubicacion, UnClicEnElMapaSeGuardaConF2) {
  auto* w = abrir("800123456");
  ASSERT_TRUE(w);
  EXPECT_EQ(w->latitud(), "4.651234");
  EXPECT_EQ(w->longitud(), "-74.061234");
  ASSERT_EQ(js(w, "typeof L").toString(), "object") << "Leaflet loaded from the installed copy";
  EXPECT_EQ(js(w, "map.getZoom()").toInt(), 15);
  EXPECT_TRUE(js(w, "document.documentElement.outerHTML.indexOf('127.0.0.1:9') >= 0").toBool());
  // The user clicks at 4.7, -74.05: the marker moves there and the inputs are filled.
  js(w, "map.fire('click', { latlng: L.latLng(4.7, -74.05) }); 1");
  EXPECT_EQ(js(w, "marker.getLatLng().lat").toDouble(), 4.7);
  f2_y_esperar(w);
  EXPECT_EQ(posicion("800123456"), "4.700000 -74.050000");
}

TEST_F(Ubicacion, SinClicF2NoGuardaYSinPosicionAbreEnElCentroPorDefecto) {
  auto* w = abrir("79123456");
  ASSERT_TRUE(w);
  EXPECT_EQ(w->latitud(), "4.598");
  EXPECT_EQ(w->longitud(), "-74.076");
  f2_y_esperar(w);
  EXPECT_EQ(posicion("79123456"), "");
}

}  // namespace
