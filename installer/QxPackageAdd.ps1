# Registers the extension's sparse package for the user running setup, with the extension's
# folder as its external location (setup runs it on Windows 10 2004 and later).
param([Parameter(Mandatory)][string]$Package, [Parameter(Mandatory)][string]$Folder)
$ErrorActionPreference = 'Stop'
Add-AppxPackage -Path $Package -ExternalLocation $Folder
