@echo off
rem build.bat: builds the release package and copies it to the share.
rem Usage: build.bat [debug|release]
setlocal enabledelayedexpansion

set CONFIG=%1
if "%CONFIG%"=="" set CONFIG=release
set OUT=%~dp0out\%CONFIG%
set COUNT=0

:: Clean the output folder first
if exist "%OUT%" rmdir /s /q "%OUT%"
mkdir "%OUT%" || goto :fail

echo Building %CONFIG% ...
for %%f in (src\*.c) do (
    cl /nologo /c %%f /Fo"%OUT%\\" >nul
    if errorlevel 1 goto :fail
    set /a COUNT+=1
)
echo Compiled !COUNT! files.

copy /y "%OUT%\*.obj" \\server\builds\ > nul
call :stamp "%OUT%\stamp.txt"
goto :eof

:stamp
echo %date% %time% > %1
exit /b 0

:fail
echo Build failed with error %errorlevel%. 1>&2
exit /b 1
