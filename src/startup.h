#pragma once
// The program's start-up once the application object exists: the pages
// registered and the main window made (its splash shown and closed inside).
// The message loop is the caller's: Application->Run() shows the window.
class TForm1;
TForm1* StartMainWindow();
