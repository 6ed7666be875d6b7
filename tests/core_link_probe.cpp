// Nothing runs: core_links_no_gui only reads which libraries this program needs.
int main()
{
    return 0;
}
