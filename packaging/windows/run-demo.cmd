@echo off
rem Starts Quillet on the demo clinic bundled in this folder (its drive C is demo\c).
set "QUILLET_DRIVE_C=%~dp0demo\c"
cd /d "%~dp0demo"
start "" "%~dp0quillet.exe" C:\kvz\work\jcsvs.uke
