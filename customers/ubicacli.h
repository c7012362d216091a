// The customer's location (Tfubicacli): a map around the stored position; a click moves the marker and F2 stores
// the new position in CLIENTES.
// Example: a customer at 4.651234, -74.061234; a click at 4.7, -74.05 and F2 store 4.700000 and -74.050000.
#pragma once

#include <QString>
#include <QVariant>

#include <functional>

#include "ui/ventana.h"

class QFrame;
class QPushButton;
class QWebEngineView;

class Tfubicacli : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfubicacli(QWidget* parent = nullptr);

  QWebEngineView* WebBrowser1;
  QFrame* Panel1;  // the buttons "F2:Grabar" to "Esc:Cancelar"
  QPushButton* SBGrabar;
  QPushButton* SBCancelar;

  bool FormCreate();
  // Reads the chosen position from the page and, when both values came, stores it; the window then closes.
  void SBGrabarClick();

  // Runs a script in the page; `al_terminar` gets its value (the page's own bridge: what F2 reads is there).
  void script(const QString& codigo, std::function<void(const QVariant&)> al_terminar);

  QString latitud() const { return lat_; }
  QString longitud() const { return lng_; }

  // The page: view and marker at [lat, lng] with zoom 15, the tile layer of `teselas`, the hidden inputs the
  // clicks fill. The numbers are written as given (a point as decimal separator).
  static QString pagina(const QString& lat, const QString& lng, const QString& teselas);
  // The folder of the installed Leaflet the page loads its script and style from.
  static QString carpeta_leaflet();
  // A coordinate as the page gives it: digits with at most six decimals after a point, within range.
  static bool coordenada_valida(const QString& texto, bool latitud);

 signals:
  // The page finished loading (true) or failed (false).
  void cargada(bool ok);

 private:
  QString nit_, lat_, lng_;
};
