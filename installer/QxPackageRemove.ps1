# Removes the extension's sparse package, when it is registered.
param([Parameter(Mandatory)][string]$Name)
$ErrorActionPreference = 'Stop'
Get-AppxPackage -Name $Name | Remove-AppxPackage
