#include "customers/ubicacli.h"

#include <QFrame>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmter.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "platform/instalacion.h"
#include "ui/construir.h"

using namespace kv::ui;

namespace {

const QString kLatitudDefecto = QStringLiteral("4.598");
const QString kLongitudDefecto = QStringLiteral("-74.076");
const QString kTeselasDefecto = QStringLiteral("https://{s}.tile.openstreetmap.org/{z}/{x}/{y}.png");

// A text as a JavaScript string literal.
QString literal(const QString& t) {
  const QByteArray j = QJsonDocument(QJsonArray{t}).toJson(QJsonDocument::Compact);
  return QString::fromUtf8(j.mid(1, j.size() - 2));
}

}  // namespace

// The customer's location: a map page built in memory around the stored position (Leaflet from the system's installed
// copy, tiles from the configured tile server), shown in an embedded browser. A click on the map moves the marker and
// fills the page's "latciu" and "lonciu"; F2 reads them and stores them in CLIENTES, then closes. Without a click
// nothing is stored.
Tfubicacli::Tfubicacli(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fubicacli");
  setWindowTitle("Ubicación del cliente");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(440, 480, 0, 0);
  resize(440, 480);
  WebBrowser1 = new QWebEngineView(this);
  construir(this, columna({control(WebBrowser1, "WebBrowser1").estirar(1),
                           panel(Panel1, "Panel1",
                                 fila({boton(SBGrabar, "SBGrabar", "F2:Grabar"), estirar(),
                                       boton(SBCancelar, "SBCancelar", "Esc:Cancelar")}))},
                          2));
  connect(WebBrowser1, &QWebEngineView::loadFinished, this, &Tfubicacli::cargada);
  teclas->agregar(Qt::Key_F2, [this] { SBGrabarClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBGrabar, [this] { SBGrabarClick(); });
  kv::al_pulsar(SBCancelar, [this] { cerrar(); });
}

QString Tfubicacli::carpeta_leaflet() { return QStringLiteral("/usr/share/javascript/leaflet/"); }

QString Tfubicacli::pagina(const QString& lat, const QString& lng, const QString& teselas) {
  const QString punto = "[" + lat + ", " + lng + "]";
  return QStringLiteral(
             "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
             "<link rel=\"stylesheet\" href=\"leaflet.css\">\n<script src=\"leaflet.js\"></script>\n"
             "<style>html, body, #map { height: 100%; margin: 0; padding: 0; }</style>\n</head>\n<body>\n"
             "<div id=\"map\"></div>\n"
             "<input type=\"hidden\" id=\"latciu\" value=\"\">\n<input type=\"hidden\" id=\"lonciu\" value=\"\">\n"
             "<script>\n"
             "var map = L.map('map').setView(%1, 15);\n"
             "L.tileLayer(%2, { attribution: '&copy; OpenStreetMap' }).addTo(map);\n"
             "var marker = L.marker(%1).addTo(map);\n"
             "function ubicar(lat, lng) {\n"
             "  marker.setLatLng([lat, lng]);\n"
             "  document.getElementById('latciu').value = lat.toFixed(6);\n"
             "  document.getElementById('lonciu').value = lng.toFixed(6);\n"
             "}\n"
             "map.on('click', function (e) { ubicar(e.latlng.lat, e.latlng.lng); });\n"
             "</script>\n</body>\n</html>\n")
      .arg(punto, literal(teselas));
}

bool Tfubicacli::coordenada_valida(const QString& texto, bool latitud) {
  static const QRegularExpression numero(R"(^-?\d{1,3}(\.\d{1,6})?$)");
  if (!numero.match(texto).hasMatch()) return false;
  const double v = texto.toDouble();
  return latitud ? v >= -90 && v <= 90 : v >= -180 && v <= 180;
}

bool Tfubicacli::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel1);
  nit_ = fdmter->nit_tercero.trimmed();
  // The stored values as the database writes them (a point before the decimals, all six kept).
  const auto f = kv::filas(fdm->Ketrova,
                           "SELECT CAST(CLIE_LATI AS VARCHAR(24)), CAST(CLIE_LNGT AS VARCHAR(24)) FROM CLIENTES "
                           "WHERE TERC_NIT = ?",
                           {nit_});
  lat_ = f.empty() ? QString() : kv::texto_valor(f[0][0]).trimmed();
  lng_ = f.empty() ? QString() : kv::texto_valor(f[0][1]).trimmed();
  if (lat_.isEmpty() || lng_.isEmpty()) {
    lat_ = kLatitudDefecto;
    lng_ = kLongitudDefecto;
  }
  QString teselas = kv::ajuste_instalacion(QStringLiteral("ServidorMapas")).trimmed();
  if (teselas.isEmpty()) teselas = kTeselasDefecto;
  WebBrowser1->setHtml(pagina(lat_, lng_, teselas), QUrl::fromLocalFile(carpeta_leaflet()));
  return true;
}

void Tfubicacli::script(const QString& codigo, std::function<void(const QVariant&)> al_terminar) {
  WebBrowser1->page()->runJavaScript(codigo, [al_terminar](const QVariant& v) {
    if (al_terminar) al_terminar(v);
  });
}

void Tfubicacli::SBGrabarClick() {
  const QString js = QStringLiteral(
      "[document.getElementById('latciu') ? document.getElementById('latciu').value : '', "
      "document.getElementById('lonciu') ? document.getElementById('lonciu').value : '']");
  QPointer<Tfubicacli> yo(this);
  WebBrowser1->page()->runJavaScript(js, [yo](const QVariant& r) {
    if (!yo) return;
    kv::proteger([yo, r] {
      const QVariantList v = r.toList();
      const QString lat = v.size() == 2 ? v[0].toString().trimmed() : QString();
      const QString lng = v.size() == 2 ? v[1].toString().trimmed() : QString();
      if (coordenada_valida(lat, true) && coordenada_valida(lng, false)) {
        kv::ejecutar(fdm->Ketrova,
                     "UPDATE CLIENTES SET CLIE_LATI = CAST(CAST(? AS VARCHAR(24)) AS NUMERIC(15,6)), "
                     "CLIE_LNGT = CAST(CAST(? AS VARCHAR(24)) AS NUMERIC(15,6)) WHERE TERC_NIT = ?",
                     {lat, lng, yo->nit_});
      }
      yo->cerrar();
    });
  });
}
